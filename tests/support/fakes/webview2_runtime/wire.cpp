#include <winsock2.h>

#include <mutex>
#include <thread>
#include <ws2tcpip.h>

#include "support/fakes/webview2_runtime/wire.h"

namespace vx::fake_webview2 {

namespace {

SOCKET connection = INVALID_SOCKET;
std::mutex sendLock;

void readLines(SOCKET socket, std::function<void(std::string)> onLine) {
  std::string pending;
  char buffer[64 * 1024];
  for (;;) {
    int n = recv(socket, buffer, sizeof(buffer), 0);
    if (n <= 0)
      return;
    pending.append(buffer, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
      onLine(pending.substr(start, end - start));
    pending.erase(0, start);
  }
}

}  // namespace

bool connectHarness(const std::string& address, std::function<void(std::string)> onLine) {
  size_t colon = address.rfind(':');
  if (colon == std::string::npos)
    return false;
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
    return false;
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string host = address.substr(0, colon), port = address.substr(colon + 1);
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
    return false;
  SOCKET socket = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  bool connected = socket != INVALID_SOCKET &&
                   connect(socket, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0;
  freeaddrinfo(found);
  if (!connected) {
    if (socket != INVALID_SOCKET)
      closesocket(socket);
    return false;
  }
  connection = socket;
  // The reader lives as long as the process; the harness closes the line.
  std::thread([socket, onLine = std::move(onLine)] {
    try {
      readLines(socket, onLine);
    } catch (...) {
    }
  }).detach();
  return true;
}

void sendLine(const std::string& line) {
  std::lock_guard hold(sendLock);
  if (connection == INVALID_SOCKET)
    return;
  std::string data = line + '\n';
  for (size_t sent = 0; sent < data.size();) {
    int n = ::send(connection, data.data() + sent, static_cast<int>(data.size() - sent), 0);
    if (n <= 0)
      return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace vx::fake_webview2
