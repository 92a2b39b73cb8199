#include "shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app_data_dir.hpp"
#include "command_bridge.hpp"
#include "download_saver.hpp"
#include "setup_hook.hpp"
#include "sorted_json.hpp"
#include "utf8_text.hpp"
#include "web_process_env.hpp"

namespace brennix {
namespace {

constexpr const char* kScheme = "brennix";
constexpr const char* kPageOrigin = "brennix://app/";
constexpr const char* kPageBlobs = "blob:brennix://app/";
constexpr const char* kCommandHandler = "brennix";
constexpr int kStartupFailure = 101;

struct Shell {
  const AppConfig* config = nullptr;
  ShellOptions options;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool page_committed = false;
  int exit_status = 0;
};

void fail_startup(Shell& shell, const std::string& reason) {
  std::fprintf(stderr, "Failed to setup app: %s\n", reason.c_str());
  shell.exit_status = kStartupFailure;
  gtk_main_quit();
}

// ---- the private scheme: the asset table, decompressed on request ----

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto& shell = *static_cast<Shell*>(data);
  const AssetEntry* entry = resolve_asset(shell.config->assets, webkit_uri_scheme_request_get_path(request));
  std::optional<std::string> bytes = entry ? decompress_asset(*entry) : std::nullopt;
  if (!bytes) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "The page's files are damaged.");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const std::string type(content_type_for(entry->path));
  const gsize size = bytes->size();
  auto* owned = new std::string(std::move(*bytes));
  GBytes* data_bytes = g_bytes_new_with_free_func(owned->data(), size, [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data_bytes);
  g_bytes_unref(data_bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // WebAssembly streaming compilation reads the header, not the response type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// ---- the command channel ----

// Holds the page's reply slot, and the message's script context in which the
// answer is made, until the command answers, possibly from a worker thread;
// the answer is always delivered on the UI thread.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }

  void set(CommandOutcome outcome) { outcome_ = std::move(outcome); }

  // Answers are JSON text, which the page's command API parses; the
  // serializer writes only what JSON can hold. An error text goes as a C
  // string: a NUL in it (a command's name as sent) is written out as "\u0000"
  // rather than ending it, and bytes that are not UTF-8 as U+FFFD.
  void deliver() {
    if (outcome_->ok()) {
      const std::string text = serialize_sorted(outcome_->value());
      JSCValue* value = jsc_value_new_string(context_, text.c_str());
      webkit_script_message_reply_return_value(reply_, value);
      g_object_unref(value);
    } else {
      std::string text = valid_utf8(outcome_->error());
      for (auto nul = text.find('\0'); nul != std::string::npos; nul = text.find('\0', nul)) {
        text.replace(nul, 1, "\\u0000");
      }
      webkit_script_message_reply_return_error_message(reply_, text.c_str());
    }
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::optional<CommandOutcome> outcome_;
};

ReplySlot make_reply_slot(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto pending = std::make_shared<PendingReply>(reply, context);
  return [pending](CommandOutcome outcome) {
    pending->set(std::move(outcome));
    if (g_main_context_is_owner(g_main_context_default())) {
      pending->deliver();
      return;
    }
    auto* held = new std::shared_ptr<PendingReply>(pending);
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::shared_ptr<PendingReply>*>(data))->deliver();
          return G_SOURCE_REMOVE;
        },
        held, [](gpointer data) { delete static_cast<std::shared_ptr<PendingReply>*>(data); });
  };
}

// A string's whole UTF-8 text, NUL characters included.
std::string js_string(JSCValue* value) {
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data ? data : "", data ? size : 0);
  g_bytes_unref(bytes);
  return text;
}

std::string js_string_property(JSCValue* object, const char* name) {
  JSCValue* property = jsc_value_object_get_property(object, name);
  std::string text = jsc_value_is_string(property) ? js_string(property) : std::string();
  g_object_unref(property);
  return text;
}

// Takes the arguments as they came; the bridge reads them where the command
// runs. The page sends their JSON text, which costs this thread one copy; an
// object (as other callers may post) is written as JSON here first.
CallArguments take_arguments(JSCValue* message) {
  CallArguments args;
  JSCValue* raw = jsc_value_object_get_property(message, "args");
  if (jsc_value_is_array_buffer(raw) || jsc_value_is_typed_array(raw)) {
    args.bytes_payload = true;
  } else if (jsc_value_is_string(raw)) {
    args.json = js_string(raw);
  } else if (jsc_value_is_object(raw)) {
    char* json = jsc_value_to_json(raw, 0);
    if (json) {
      args.json = json;
      g_free(json);
    } else {
      // JSON cannot hold it (a cycle, or nesting beyond the script engine's
      // own stack): it arrives as text that is no JSON, and is refused so.
      args.json = "?";
      jsc_context_clear_exception(jsc_value_get_context(raw));
    }
  }
  g_object_unref(raw);
  return args;
}

gboolean on_command(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  const auto& shell = *static_cast<Shell*>(data);
  const char* uri = webkit_web_view_get_uri(shell.view);
  if (!uri || !g_str_has_prefix(uri, kPageOrigin)) {
    webkit_script_message_reply_return_error_message(reply, "Commands are accepted only from the program's own page.");
    return TRUE;
  }
  if (!jsc_value_is_object(message)) {
    webkit_script_message_reply_return_error_message(reply, "A command call must name a command.");
    return TRUE;
  }
  const std::string name = js_string_property(message, "command");
  ReplySlot slot = make_reply_slot(reply, jsc_value_get_context(message));
  if (!dispatch_command(name, take_arguments(message), slot)) {
    slot(CommandOutcome::failure(command_not_found(name)));
  }
  return TRUE;
}

// ---- navigation: the page stays on its own origin ----

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && g_str_has_prefix(uri, kPageOrigin) && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    return FALSE;
  }
  // A file the page made (the database export) is saved, never shown in
  // place of the page.
  if (uri && g_str_has_prefix(uri, kPageBlobs)) {
    webkit_policy_decision_download(decision);
    return TRUE;
  }
  // Other addresses open in the user's own browser, never inside the program.
  if (uri && (g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://"))) {
    gtk_show_uri_on_window(nullptr, uri, GDK_CURRENT_TIME, nullptr);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// ---- a missing or broken web view runtime ----

void show_missing_runtime_dialog(GtkWidget* parent) {
  GtkWidget* dialog = gtk_message_dialog_new(parent ? GTK_WINDOW(parent) : nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, nullptr);
  gtk_window_set_title(GTK_WINDOW(dialog), "Error");
  gtk_message_dialog_set_markup(
      GTK_MESSAGE_DIALOG(dialog),
      "Could not find the WebKitGTK web view runtime.\n\n"
      "Make sure it is installed or download it from "
      "<a href=\"https://webkitgtk.org/\">https://webkitgtk.org/</a>\n\n"
      "You may have it installed on another user account, but it is not available for this one.");
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (shell.page_committed) return;
  // The view never showed the page: its runtime cannot run here.
  show_missing_runtime_dialog(shell.window);
  fail_startup(shell, "the web view runtime could not be started");
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Shell*>(data)->page_committed = true;
}

// ---- automation: WebKitWebDriver drives the one view ----

WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Shell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, shell.config->product_name.c_str());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), &shell);
}

// ---- the window ----

constexpr int kWindowIconSize = 256;

void set_window_icon(Shell& shell) {
  const AssetEntry* entry = resolve_asset(shell.config->assets, shell.config->icon_asset);
  if (!entry || entry->path != shell.config->icon_asset) return;
  auto bytes = decompress_asset(*entry);
  if (!bytes) return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  // The logo is drawn from its SVG at the largest size a task bar or window
  // switcher shows, not at the document's own 1024 px.
  gdk_pixbuf_loader_set_size(loader, kWindowIconSize, kWindowIconSize);
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes->data()), bytes->size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    gtk_window_set_icon(GTK_WINDOW(shell.window), gdk_pixbuf_loader_get_pixbuf(loader));
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
}

WebKitWebContext* create_web_context(Shell& shell) {
  const std::string& id = shell.config->identifier;
  const std::string data_dir = (app_data_dir() / "webview").string();
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), id.c_str(), "webview", nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                                   "base-cache-directory", cache_dir, nullptr);
  g_free(cache_dir);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);

  webkit_web_context_register_uri_scheme(context, kScheme, serve_asset, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  if (shell.options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shell);
  }
  return context;
}

gboolean create_main_window(gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  const WindowSettings& settings = shell.config->windows.front();

  WebKitWebContext* context = create_web_context(shell);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::brennix", G_CALLBACK(on_command), &shell);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kCommandHandler, nullptr);

  GObject* created = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                           content, "is-controlled-by-automation",
                                           shell.options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(content);
  g_object_unref(context);
  if (!created || !WEBKIT_IS_WEB_VIEW(created)) {
    show_missing_runtime_dialog(nullptr);
    fail_startup(shell, "the web view could not be created");
    return G_SOURCE_REMOVE;
  }
  shell.view = WEBKIT_WEB_VIEW(created);

  shell.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(shell.window), settings.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(shell.window), settings.width, settings.height);
  gtk_widget_set_name(shell.window, settings.label.c_str());
  g_signal_connect(shell.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  g_signal_connect(shell.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &shell);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), &shell);
  // window.close() from the page closes the window like its close button.
  g_signal_connect_swapped(shell.view, "close", G_CALLBACK(gtk_widget_destroy), shell.window);
  gtk_container_add(GTK_CONTAINER(shell.window), GTK_WIDGET(shell.view));
  save_page_downloads(shell.view, GTK_WINDOW(shell.window), shell.options.automation);

  const std::string page = std::string(kPageOrigin) + settings.page;
  webkit_web_view_load_uri(shell.view, page.c_str());
  gtk_widget_show_all(shell.window);
  // Drawing the icon (the SVG loader's start and the rendering) runs while the
  // web process starts for the page requested above, not before it.
  set_window_icon(shell);

  setup_hook();
  return G_SOURCE_REMOVE;
}

}  // namespace

int run_shell(const AppConfig& config, const ShellOptions& options) {
  prepare_web_process_environment();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs("error while running Brennix: cannot open the display\n", stderr);
    return kStartupFailure;
  }
  Shell shell;
  shell.config = &config;
  shell.options = options;
  // The window is created once the loop runs, as its first event.
  g_idle_add(create_main_window, &shell);
  gtk_main();
  return shell.exit_status;
}

}  // namespace brennix
