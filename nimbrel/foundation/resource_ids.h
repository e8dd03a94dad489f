// Ids of the server's built-in data resources, all of the resource type
// "BINARY" (the resource script lies in resources/).
#pragma once

namespace Oxlet {

constexpr char kResourceType[] = "BINARY";

constexpr int kBuiltInSkinResource = 216;        // zip archive of the skin ".default"
constexpr int kBuiltInMimeTableResource = 217;   // the built-in "mime-type.txt"
constexpr int kFaviconResource = 218;            // "favicon.ico"
constexpr int kRobotsResource = 219;             // "robots.txt"
constexpr int kSubdirTemplateResource = 246;     // the sub-folder list template

}  // namespace Oxlet
