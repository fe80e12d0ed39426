/*
 * Builds the JSON objects the page receives: one record for a found release and three download
 * events told apart by their "event" text. Started and Progress carry their figures under "data",
 * while Finished has no "data" key.
 */
#include "update/page_records.h"

namespace vorq::update {

namespace {

// An absent text becomes an explicit null, so "date" and "body" are present in the record either
// way.
nlohmann::ordered_json text_or_null(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json update_record(std::uint64_t rid, const std::string& installed_version, const Release& release) {
  nlohmann::ordered_json record;
  record["rid"] = rid;
  record["available"] = true;
  record["currentVersion"] = installed_version;
  record["version"] = release.version;
  record["date"] = text_or_null(release.pub_date);
  record["body"] = text_or_null(release.notes);
  record["rawJson"] = release.manifest;
  return record;
}

nlohmann::ordered_json started_event(std::optional<std::uint64_t> content_length) {
  nlohmann::ordered_json data;
  // Null stands for an unknown length, which keeps it distinct from a length of 0.
  data["contentLength"] = content_length ? nlohmann::ordered_json(*content_length) : nlohmann::ordered_json(nullptr);
  return {{"event", "Started"}, {"data", data}};
}

nlohmann::ordered_json progress_event(std::uint64_t chunk_length) {
  return {{"event", "Progress"}, {"data", {{"chunkLength", chunk_length}}}};
}

nlohmann::ordered_json finished_event() { return {{"event", "Finished"}}; }

}  // namespace vorq::update
