/*
 * Creates the shared pool on first use and never destroys it.
 */
#include "http/blocking_pool.h"

namespace vorq::http {

namespace {
constexpr unsigned kSharedThreads = 4;
}

BlockingPool& BlockingPool::shared() {
  static BlockingPool* pool = new BlockingPool(kSharedThreads);
  return *pool;
}

}  // namespace vorq::http
