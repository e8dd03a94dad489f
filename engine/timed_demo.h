// The results of a timed demo ("?timedemo") run with -EXITAFTERDEMO: a line
// in ..\Benchmark\benchmark.log, a results file and a copy of the log, for
// benchmarks that start the game, play a demo and read what it left.
#pragma once

#include "unreal/engine.h"

// Frames per second of a run: Frames times 1 / Seconds (as a float); 0 when
// no time passed.
ENGINE_API FLOAT appTimeDemoFps(INT Frames, DOUBLE Seconds);

// The run's line: "<fps> fps         rand[<Rand>]" and CR LF.
ENGINE_API FString appBenchmarkLine(FLOAT Fps, INT Rand);

// The time stamp of the files: year-month-day-hour-minute-second.
ENGINE_API FString appBenchmarkTimeStamp(INT Year, INT Month, INT Day, INT Hour, INT Minute, INT Second);

// Writes the result files of a run of Frames frames in Seconds seconds
// (what cannot be written is left out), then asks the engine to exit.
ENGINE_API void appWriteTimeDemoResults(INT Frames, DOUBLE Seconds);
