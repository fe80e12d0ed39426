#pragma once

#include "util/task_pool.h"

namespace vorq::http {

// A few threads for the work that must not run on the transfer loop:
// reading the files of multipart forms, decoding finished responses and
// writing log entries (which may wait for a public-IP lookup).
class BlockingPool : public util::TaskPool {
 public:
  using TaskPool::TaskPool;

  // The process-wide pool, kept until exit.
  static BlockingPool& shared();
};

}  // namespace vorq::http
