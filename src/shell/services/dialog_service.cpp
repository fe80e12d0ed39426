#include <gtk/gtk.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "build_settings.h"
#include "shell/services/handlers.h"
#include "shell/services/save_folder.h"
#include "shell/shell_host.h"

namespace vorq::shell::services::handlers {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct DialogOptions {
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilter> filters;
  std::optional<std::string> default_path;
  std::optional<std::string> title;
};

[[noreturn]] void bad_option(const std::string& what) { throw std::runtime_error("invalid dialog options: " + what); }

std::optional<std::string> optional_text(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) bad_option(std::string("\"") + key + "\" must be a string");
  return it->get<std::string>();
}

bool optional_flag(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return false;
  if (!it->is_boolean()) bad_option(std::string("\"") + key + "\" must be a boolean");
  return it->get<bool>();
}

void from_json(const json& json, FileFilter& filter) {
  if (!json.is_object()) bad_option("a filter must be an object");
  filter.name = optional_text(json, "name").value_or("");
  auto extensions = json.find("extensions");
  if (extensions == json.end() || !extensions->is_array()) bad_option("a filter needs a list of extensions");
  for (const auto& extension : *extensions) {
    if (!extension.is_string() || extension.get_ref<const std::string&>().empty()) {
      bad_option("extensions must be non-empty strings");
    }
    filter.extensions.push_back(extension.get<std::string>());
  }
}

void from_json(const json& json, DialogOptions& options) {
  if (!json.is_object()) bad_option("options must be an object");
  options.multiple = optional_flag(json, "multiple");
  options.directory = optional_flag(json, "directory");
  options.default_path = optional_text(json, "defaultPath");
  options.title = optional_text(json, "title");
  if (auto filters = json.find("filters"); filters != json.end() && !filters->is_null()) {
    if (!filters->is_array()) bad_option("\"filters\" must be a list");
    options.filters = filters->get<std::vector<FileFilter>>();
  }
}

// "json" → "*.[jJ][sS][oO][nN]": GTK 3 patterns are case-sensitive, and
// "logs.JSON" is as much a JSON file as "logs.json".
std::string extension_pattern(const std::string& extension) {
  if (extension == "*") return "*";
  std::string pattern = "*.";
  for (char c : extension) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(byte));
      pattern += static_cast<char>(std::toupper(byte));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      pattern += '\\';
      pattern += c;
    } else {
      pattern += c;
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtk_filter, extension_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
  }
}

// An existing folder opens the dialog there; a file path opens its folder
// and proposes (save) or selects (open) the file; a bare name is proposed.
void apply_default_path(GtkFileChooser* chooser, const std::string& default_path, bool saving) {
  std::error_code error;
  const fs::path path(default_path);
  if (path.is_absolute() && fs::is_directory(path, error)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  if (path.is_absolute() && fs::is_directory(path.parent_path(), error)) {
    gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
  }
  if (saving && path.has_filename()) {
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  } else if (!saving && path.is_absolute() && fs::exists(path, error)) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

// Lives until the dialog is finalised; the call is answered exactly once,
// with null when the dialog goes away without an answer.
struct PendingDialog {
  lib::CommandCallPtr call;
  bool multiple = false;
  bool answered = false;

  void answer(json value) {
    if (answered) return;
    answered = true;
    call->resolve(std::move(value));
  }
};

void on_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingDialog*>(data);
  json result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    json paths = json::array();
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* item = names; item != nullptr; item = item->next) {
      paths.push_back(static_cast<const char*>(item->data));
    }
    g_slist_free_full(names, g_free);
    if (pending->multiple) {
      result = std::move(paths);
    } else if (!paths.empty()) {
      result = paths.front();
    }
  }
  pending->answer(std::move(result));
  g_object_unref(dialog);  // the reference taken at creation; freed after this signal
}

void forget_dialog(gpointer data, GClosure*) {
  auto* pending = static_cast<PendingDialog*>(data);
  pending->answer(nullptr);
  delete pending;
}

void show_dialog(ServiceCall& service, const DialogOptions& options, GtkFileChooserAction action, const char* title) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(options.title.value_or(title).c_str(),
                                                             service.host().dialog_parent(), action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  if (saving) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, options.filters);
  // A folder in the default path wins; without one GTK would open the
  // process's working directory, which the app may not write to.
  if (saving) {
    if (auto start = save_start_folder(service.base_dirs())) gtk_file_chooser_set_current_folder(chooser, start->c_str());
  }
  if (options.default_path && !options.default_path->empty()) apply_default_path(chooser, *options.default_path, saving);

  auto* pending = new PendingDialog{service.call(), options.multiple && !saving};
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_dialog_response), pending, forget_dialog, GConnectFlags{});
  // Shown without a nested main loop: the answer arrives in the callback.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// Test builds only: the path in VORQ_TEST_SAVE_DIALOG_ANSWER answers every
// save dialog at once, so real-window tests can save a file without driving
// the file chooser. Other builds never read the variable.
std::optional<std::string> test_save_answer() {
  if constexpr (build_settings::kTestBuild) {
    const char* answer = std::getenv("VORQ_TEST_SAVE_DIALOG_ANSWER");
    if (answer != nullptr && *answer != '\0') return std::string(answer);
  }
  return std::nullopt;
}

}  // namespace

// Answers the chosen path, the list of paths (`multiple`), or null.
void dialog_open(ServiceCall& service) {
  const DialogOptions options = service.args().optional_record<DialogOptions>("options").value_or(DialogOptions{});
  const auto action = options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  show_dialog(service, options, action, options.directory ? "Open Folder" : "Open File");
}

// Answers the chosen path exactly as picked (no extension added), or null.
void dialog_save(ServiceCall& service) {
  DialogOptions options = service.args().optional_record<DialogOptions>("options").value_or(DialogOptions{});
  options.multiple = false;
  options.directory = false;
  if (auto answer = test_save_answer()) {
    service.resolve(*answer);
    return;
  }
  show_dialog(service, options, GTK_FILE_CHOOSER_ACTION_SAVE, "Save File");
}

}  // namespace vorq::shell::services::handlers
