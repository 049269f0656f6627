#pragma once

#include <string>

#include "board/Api.h"

// The board's HTTP server: Boost.Beast on Asio, every connection a few
// small objects on a handful of threads, so that hundreds of slow clients
// hold only their sockets. Each connection has a deadline for its headers
// and another for its body.
namespace hopwick::board {

struct HttpOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 8065;
    std::string trustedProxy;  // X-Forwarded-For names the client behind it
    int threads = 4;
    int headerSeconds = 10;
    int bodySeconds = 60;
};

// Serves until SIGINT, SIGTERM or SIGHUP: returns 128 plus its number, or
// 1 when the address cannot be bound. `ready` is called with the port once
// listening.
int Serve(Api& api, const HttpOptions& options, const std::function<void(unsigned short)>& ready);

}  // namespace hopwick::board
