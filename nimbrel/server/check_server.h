// The check server's pages and the reading of their answers: the
// reachability check (check/runningcheck.php), the public address
// (check/ipaddr.php) and the latest revision (check/revision.php), all below
// the configured base address. Without a base address no request is sent.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Oxlet {

constexpr char kRunningCheckPage[] = "check/runningcheck.php";
constexpr char kPublicAddressPage[] = "check/ipaddr.php";
constexpr char kRevisionPage[] = "check/revision.php";
// Answers are read into buffers of this size (one byte for the end).
constexpr size_t kCheckReplyCapacity = 200;

// The page below the base address ("" when there is no base address).
std::string CheckServerUrl(std::string_view base, std::string_view page);

// GETs the page with the fields in its query and reads at most 199 bytes
// of the body. False, without throwing, when there is no base address,
// the request fails or the status is not 200.
bool FetchCheckPage(std::string_view base, std::string_view page,
                    const std::vector<std::pair<std::string, std::string>>& fields, std::string& reply);

// Four decimal numbers 0 to 255 joined by dots, without leading zeros,
// signs or anything around them.
bool IsStrictIPv4Address(std::string_view text);
// The address of a public-address answer (blanks and line ends around it
// dropped); "" when the answer is not exactly one address.
std::string ParsePublicAddressReply(std::string_view reply);
// The revision of a revision answer when it is decimal digits only
// (blanks and line ends around them dropped); otherwise 1, which is never
// newer than a running revision.
int ParseRevisionReply(std::string_view reply);

}  // namespace Oxlet
