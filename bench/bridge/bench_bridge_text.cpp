// Prints what the back end spends on the text of a 5 MB send in the page
// bridge, beside nlohmann's own parser and printer on the same texts (the
// way both were done before), in one run, medians of several rounds:
// (a) the call's argument, a 5 MB JSON body in a send_http_request object,
//     read into the object the commands read;
// (b) the answer of a 5 MB JSON response: decoding its bytes and writing
//     the ResponseInfo's JSON text.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "http/response_info.h"
#include "http/utf8_lossy.h"
#include "lib/command_args.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kSize = 5 * 1024 * 1024;
constexpr int kRounds = 9;

template <class Step>
double median_ms(Step step) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    const auto start = Clock::now();
    step();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const std::string body = R"({"data":")" + std::string(kSize - 11, 'x') + R"("})";
  const std::string argument = nlohmann::json({{"requestId", "r"}, {"method", "POST"}, {"url", "http://127.0.0.1/"},
                                               {"headers", {{"Content-Type", "application/json"}}}, {"body", body},
                                               {"multipartParts", nullptr}, {"useSystemProxy", false},
                                               {"logRequest", false}})
                                   .dump();
  std::size_t sink = 0;
  const double parse_before = median_ms([&] { sink += nlohmann::json::parse(argument).size(); });
  const double parse_now = median_ms([&] {
    std::string text = argument;  // the intake hands over its own joined copy
    sink += vorq::lib::parse_call_args(text).size();
  });

  vorq::http::ResponseInfo info;
  info.content_type = "application/json";
  info.status = 200;
  info.status_text = "OK";
  info.time_ms = 3.25;
  info.size_bytes = body.size();
  info.headers.emplace("content-type", "application/json");
  info.headers.emplace("content-length", std::to_string(body.size()));
  const double answer_before = median_ms([&] {
    info.body = body;
    nlohmann::ordered_json json;
    json["body"] = info.body;
    json["contentType"] = info.content_type;
    json["status"] = info.status;
    json["statusText"] = info.status_text;
    json["timeMs"] = info.time_ms;
    json["sizeBytes"] = info.size_bytes;
    json["headers"] = info.headers;
    sink += json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).size();
  });
  const double answer_now = median_ms([&] {
    info.body = vorq::http::utf8_lossy(body);
    sink += vorq::http::to_json_text(info).size();
  });

  std::printf("bridge text of a 5 MB send, medians of %d rounds\n", kRounds);
  std::printf("argument to the commands' object   %7.1f ms   (nlohmann's parser %7.1f ms)\n", parse_now, parse_before);
  std::printf("answer decoded and written as JSON %7.1f ms   (nlohmann's tree and printer %7.1f ms, no decoding)\n",
              answer_now, answer_before);
  return sink == 0 ? 1 : 0;
}
