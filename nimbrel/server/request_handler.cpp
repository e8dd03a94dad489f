/*
 * Provides the shared do-nothing handler, built on its first use.
 */
#include "server/request_handler.h"

namespace Oxlet {

NullHttpRequestHandler& GetNullHttpRequestHandler() {
  static NullHttpRequestHandler instance;
  return instance;
}

}  // namespace Oxlet
