/*
 * Builds the AppConfig from JSON text compiled into the program. Names, version and windows come
 * from that text, with read_window handling each window, while the update feed and key come from
 * the build settings. The permission list is parsed from a second text and kept as raw JSON. A
 * missing key or wrong type in either ends as a std::runtime_error.
 */
#include "lib/app_config.h"

#include <cstdlib>
#include <stdexcept>

#include "build_settings.h"

namespace vorq::lib {

namespace embedded {
// Without extern, a const at namespace scope would be private to this file and need its own value.
extern const char* const kAppConfigJson;
extern const char* const kPermissionsJson;
}  // namespace embedded

namespace {

WindowConfig read_window(const nlohmann::json& json) {
  WindowConfig window;
  window.label = json.at("label").get<std::string>();
  window.url = json.at("url").get<std::string>();
  window.title = json.at("title").get<std::string>();
  window.width = json.at("width").get<double>();
  window.height = json.at("height").get<double>();
  window.min_width = json.at("minWidth").get<double>();
  window.min_height = json.at("minHeight").get<double>();
  window.max_width = json.at("maxWidth").get<double>();
  window.max_height = json.at("maxHeight").get<double>();
  // The one optional key: absent means true, but a value that is not a boolean still throws.
  window.drag_drop_enabled = json.value("dragDropEnabled", true);
  return window;
}

}  // namespace

AppConfig build_app_config() {
  try {
    const nlohmann::json json = nlohmann::json::parse(embedded::kAppConfigJson);
    AppConfig config;
    config.product_name = json.at("productName").get<std::string>();
    config.version = json.at("version").get<std::string>();
    config.identifier = json.at("identifier").get<std::string>();
    for (const auto& window : json.at("windows")) config.windows.push_back(read_window(window));
    const auto& updater = json.at("plugins").at("updater");
    config.updater.endpoints = {build_settings::kUpdateFeedUrl};
    config.updater.pubkey = build_settings::kUpdatePubkey;
    // Other builds never read these variables, so the environment cannot redirect their updates.
    if constexpr (build_settings::kTestBuild) {
      // Tests sign packages with a key pair made at test time and serve
      // them from a loopback feed on a port of their choosing.
      if (const char* key = std::getenv("VORQ_TEST_UPDATE_PUBKEY")) config.updater.pubkey = key;
      if (const char* feed = std::getenv("VORQ_TEST_UPDATE_FEED_URL")) config.updater.endpoints = {feed};
    }
    // This error is no JSON exception, so it passes the catch below and keeps its own wording.
    if (!updater.at("endpoints").is_array()) throw std::runtime_error("updater endpoints must be a list");
    config.permissions = nlohmann::json::parse(embedded::kPermissionsJson);
    return config;
  } catch (const nlohmann::json::exception& error) {
    throw std::runtime_error(std::string("invalid built-in configuration: ") + error.what());
  }
}

}  // namespace vorq::lib
