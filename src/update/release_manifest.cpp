#include "update/release_manifest.h"

#include "http/http_client.h"
#include "update/version_order.h"
#include "util/json_depth.h"

namespace vorq::update {

namespace {

// The page receives the manifest whole, and copying or printing it recurses
// once per level: a feed may not nest deeper than a command's arguments may.
constexpr std::size_t kMaxManifestNesting = 128;

std::optional<std::string> optional_text(const nlohmann::ordered_json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::string invalid(const std::string& what) { return "The update feed's release JSON is not valid: " + what; }

}  // namespace

Offer read_offer(std::string_view manifest_text, std::string_view installed_version) {
  nlohmann::ordered_json manifest = nlohmann::ordered_json::parse(manifest_text, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) return invalid("not a JSON object");
  if (util::nests_deeper_than(manifest, kMaxManifestNesting)) {
    return invalid("it is nested more than " + std::to_string(kMaxManifestNesting) + " levels deep");
  }
  const std::optional<std::string> version = optional_text(manifest, "version");
  if (!version) return invalid("no version");
  // Read as older, a version that is no version would tell the member they
  // are up to date.
  if (!is_version(*version)) return invalid("its version is not a version number");
  if (!is_newer_version(*version, installed_version)) return std::nullopt;

  const auto platforms = manifest.find("platforms");
  const nlohmann::ordered_json* entry = nullptr;
  if (platforms != manifest.end() && platforms->is_object()) {
    const auto found = platforms->find(std::string(kPlatform));
    if (found != platforms->end() && found->is_object()) entry = &*found;
  }
  if (entry == nullptr) return invalid("the release has no package for " + std::string(kPlatform));
  std::optional<std::string> url = optional_text(*entry, "url");
  std::optional<std::string> signature = optional_text(*entry, "signature");
  if (!url || !signature) return invalid("the " + std::string(kPlatform) + " package has no url or signature");
  if (http::url_refusal(*url)) {
    return invalid("the " + std::string(kPlatform) + " package's address is not an http or https URL");
  }

  Release release{*version, optional_text(manifest, "notes"), optional_text(manifest, "pub_date"),
                  std::move(*url), std::move(*signature), {}};
  release.manifest = std::move(manifest);
  return release;
}

}  // namespace vorq::update
