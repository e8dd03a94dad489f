// The maker's web site, named in messages, links and notices.
#pragma once

namespace Oxlet {

constexpr char kMakerWebSite[] = "http://www.quindle.example/";

}  // namespace Oxlet
