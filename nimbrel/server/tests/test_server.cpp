/*
 * Gives the server tests a context with shares and accounts in a scratch folder, and a way to run
 * one request without a listening server. Exchange parses a header into a request on one end of a
 * socket pair, lets the caller answer it, and collects on a second thread what arrives at the
 * other end. The remaining helpers build a login header and split an answer at its first empty
 * line.
 */
#include "test_server.h"

#include <windows.h>

#include <stdexcept>
#include <thread>

#include "foundation/text_conversion.h"
#include "loopback.h"
#include "server/request_parsing.h"

namespace Oxlet::ServerTesting {

namespace {

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Three bytes become four digits of 6 bits, and missing bytes become '=': "a:b" gives "YTpi",
  // "a:" gives "YTo=".
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The cast keeps bytes from 128 up from being sign-extended into the higher bits.
    uint32_t block = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) block |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) block |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(block >> 18) & 63];
    out += kDigits[(block >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(block >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[block & 63] : '=';
  }
  return out;
}

}  // namespace

// The configuration path comes from folder_, which must therefore stay declared before config_.
TestServer::TestServer(const std::wstring& folderName) : folder_(folderName), config_(folder_.Path()) {
  mounts_ = std::make_unique<MountManager>(config_);
  accounts_ = std::make_unique<AccountManager>(mounts_.get(), config_);
}

TestServer::~TestServer() {
  // The account manager was given a bare pointer to the mount manager, so it has to go first.
  accounts_.reset();
  mounts_.reset();
}

std::wstring TestServer::AddFolderShare(const std::wstring& name) {
  const std::wstring path = folder_.File(name);
  CreateDirectoryW(path.c_str(), nullptr);
  mounts_->AddMount(path);
  return path;
}

std::wstring TestServer::AddFileShare(const std::wstring& name, const std::string& bytes) {
  const std::wstring path = folder_.File(name);
  Testing::WriteWholeFile(path, bytes);
  mounts_->AddMount(path);
  return path;
}

void TestServer::AddUser(const std::string& id, const std::string& password) {
  accounts_->AddUser(Utf8ToWide(id), Utf8ToWide(password));
}

void TestServer::SetRights(const std::string& id, const std::string& share, const std::string& letters) {
  accounts_->SetAuthority(id, share, ParseAuthorityLetters(letters));
}

std::string Exchange(const std::string& rawHeader, const std::function<void(HttpRequest&)>& answer) {
  Testing::SocketLibrary sockets;
  Testing::SocketPair pair;
  std::string received;
  // Reading runs alongside the answer; otherwise a long answer could fill the socket buffers and
  // block in its send.
  std::thread reader([&] { received = Testing::ReadUntilClosed(pair.client); });
  // An exception of the answer is told after what the client received, so
  // that an answer that throws once it has sent its bytes still fails.
  std::string failure;
  // An exception must not leave while the reader is joinable, because destroying such a thread
  // ends the process.
  try {
    HttpRequest request(pair.server, nullptr);
    ParseRequestHead(rawHeader, request.MutableHead());
    request.ParseAuthorization();
    answer(request);
  } catch (const std::exception& error) {
    failure = std::string("<exception> ") + error.what();
  }
  // Closing is what ends the read, so it has to come before the join.
  pair.server.Close();
  reader.join();
  return received + failure;
}

std::string BasicAuthorization(const std::string& user, const std::string& password) {
  return "Authorization: Basic " + Base64(user + ":" + password);
}

std::string HeaderOf(const std::string& answer) {
  const size_t end = answer.find("\r\n\r\n");
  // Without an empty line the whole answer counts as header and the body is empty, so the two
  // parts joined give the answer again.
  return end == std::string::npos ? answer : answer.substr(0, end + 4);
}

std::string BodyOf(const std::string& answer) {
  const size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

}  // namespace Oxlet::ServerTesting
