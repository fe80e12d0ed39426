/*
 * Answers the download command: it reads the three arguments, starts the download, forwards
 * progress to the page's channel and turns the result into the call's outcome.
 */
#include "download/download_release.h"
#include "lib/command_args.h"
#include "lib/command_handlers.h"

namespace vorq::lib::commands {

void download_release(const CommandCallPtr& call) {
  ArgReader reader(*call);
  const std::string url = reader.required_string("url");
  const std::string dest_path = reader.required_string("destPath");
  ChannelSender on_progress = reader.required_channel("onProgress");
  // Both callbacks hold their own copies, so neither depends on this function's frame.
  download::download_release(
      download::process_download_env(), url, dest_path,
      [on_progress](const download::DownloadProgress& progress) { (void)on_progress(download::to_json(progress)); },
      [call](download::DownloadResult result) {
        if (auto* written = std::get_if<std::uint64_t>(&result)) return call->resolve(*written);
        call->reject(std::move(std::get<std::string>(result)));
      });
}

}  // namespace vorq::lib::commands
