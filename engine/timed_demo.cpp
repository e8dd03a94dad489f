/*
 * Turns the end of a timed demo into its result files. TickDispatch lets the platform driver
 * advance the demo and, once that reports the end, checks the URL and the command line before
 * handing the frame count and time to appWriteTimeDemoResults. That works out one fps figure and
 * one line, shared by the files it writes, and asks for the exit last.
 */
#include "engine/timed_demo.h"

#include "core/command_line.h"

FLOAT appTimeDemoFps(INT Frames, DOUBLE Seconds) {
  return Seconds > 0.0 ? Frames * (1.f / static_cast<FLOAT>(Seconds)) : 0.f;
}

FString appBenchmarkLine(FLOAT Fps, INT Rand) {
  return FString::Printf(TEXT("%f fps         rand[%i]\r\n"), Fps, Rand);
}

FString appBenchmarkTimeStamp(INT Year, INT Month, INT Day, INT Hour, INT Minute, INT Second) {
  return FString::Printf(TEXT("%i-%02i-%02i-%02i-%02i-%02i"), Year, Month, Day, Hour, Minute, Second);
}

void appWriteTimeDemoResults(INT Frames, DOUBLE Seconds) {
  guard(appWriteTimeDemoResults);
  FLOAT Fps = appTimeDemoFps(Frames, Seconds);
  FString Line = appBenchmarkLine(Fps, appRand());

  FString Log;
  // The line is appended by reading the old text and saving it again with the new line at its end.
  appLoadFileToString(Log, TEXT("..\\Benchmark\\benchmark.log"));
  appSaveStringToFile(Log + Line, TEXT("..\\Benchmark\\benchmark.log"));

  INT Year, Month, DayOfWeek, Day, Hour, Minute, Second, MSec;
  appSystemTime(Year, Month, DayOfWeek, Day, Hour, Minute, Second, MSec);
  // One reading of the clock names both the results file and the log copy, so they can be paired.
  FString Stamp = appBenchmarkTimeStamp(Year, Month, Day, Hour, Minute, Second);

  // The command line as the log shows it, passwords hidden.
  FString Results = FString::Printf(TEXT("%s\r\n%s\r\n%s\r\n%s\r\n\r\n%s\r\n\r\n"), GBuildLabel, appOSDescription(),
                                    GMachineCPU, GMachineVideo, *appMaskCommandLinePasswords(appCmdLine()));
  appSaveStringToFile(Results + Line, *FString::Printf(TEXT("..\\Benchmark\\Results\\avgfps-%s.log"), *Stamp));

  if (ParseParam(appCmdLine(), TEXT("UPT"))) appSaveStringToFile(FString::Printf(TEXT("%f"), Fps), TEXT("dummy.ben"));

  // Lines still buffered would be absent from the copy, so the flush comes first.
  GLog->Flush();
  GFileManager->Copy(*FString::Printf(TEXT("..\\Benchmark\\Logs\\Grimward-%s.log"), *Stamp), TEXT("ri2004.log"), 1);

  appRequestExit();
  unguard;
}

void UDemoRecDriver::TickDispatch(FLOAT DeltaTime) {
  guard(UDemoRecDriver::TickDispatch);
  if (!PlatformTickDispatch(DeltaTime)) return;
  PlatformDemoEnded();
  if (DemoURL.HasOption(TEXT("timedemo")) && ParseParam(appCmdLine(), TEXT("EXITAFTERDEMO")))
    appWriteTimeDemoResults(FramesSinceTimingBegan(), SecondsSinceTimingBegan());
  unguard;
}
