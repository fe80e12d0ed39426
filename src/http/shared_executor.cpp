/*
 * Wires the process-wide executor to the shared clients, blocking pool and cancel registry, and to
 * a log step that resolves the public address of a send's route.
 */
#include "http/blocking_pool.h"
#include "http/cancel_registry.h"
#include "http/clients.h"
#include "http/executor.h"
#include "http/send_logging.h"
#include "util/private_host.h"

namespace vorq::http {

const Executor& Executor::shared() {
  // Built once on first use and never deleted, so the returned reference stays valid until the
  // process ends.
  static const Executor* executor = new Executor(ExecutorEnv{
      &proxy_http_client,
      &direct_http_client,
      &util::url_uses_private_host,
      [fetch = make_echo_fetch(&proxy_http_client, &direct_http_client, ip_echo_url())](const SendLogRecord& record) {
        append_send_log(record, [&](request_log::Route route) { return request_log::resolve_egress_ip(route, fetch); });
      },
      &BlockingPool::shared(),
      &cancel_registry(),
  });
  return *executor;
}

}  // namespace vorq::http
