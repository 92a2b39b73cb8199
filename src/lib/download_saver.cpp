/*
 * Follows each download of the web context through WebKitGTK's signals. A started download of the
 * right view gets its own record and three handlers: the destination handler settles the path at
 * once or through a dialog, the failure handler notes a cancellation or an error, and the finish
 * handler turns the record into one window event for the page. The handlers share only the record
 * attached to the download and, through it, the Saver made at setup. The record must be attached
 * before they run, since each of them reads it.
 */
#include "download_saver.hpp"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <string>

namespace brennix {
namespace {

constexpr const char* kDefaultName = "brennix.db";
constexpr const char* kPendingKey = "brennix-pending-download";

// One per call of save_page_downloads, shared by its downloads; the signal connection owns and
// frees it.
struct Saver {
  WebKitWebView* view;
  GtkWindow* window;
  bool automation;
};

// What one download's signals learn, until "finished" tells the page.
struct PendingDownload {
  Saver* saver;
  bool cancelled = false;
  std::string error;
};

// Valid only for downloads that on_download_started accepted; others carry no record.
PendingDownload& pending_of(WebKitDownload* download) {
  return *static_cast<PendingDownload*>(g_object_get_data(G_OBJECT(download), kPendingKey));
}

// The user's Downloads folder; without one configured, the home folder.
std::string downloads_folder() {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return special ? special : g_get_home_dir();
}

// The offered name's last part only, so a page cannot aim outside the folder.
std::string offered_name(const char* suggested) {
  if (!suggested || !*suggested) return kDefaultName;
  // The result is a new string that must be freed; "../a/b.db" gives "b.db".
  gchar* base = g_path_get_basename(suggested);
  std::string name = base;
  g_free(base);
  if (name == "." || name == ".." || name == G_DIR_SEPARATOR_S) return kDefaultName;
  return name;
}

void tell_page(WebKitWebView* view, const boost::json::object& detail) {
  // JSON text is also a JavaScript expression, so quotes and backslashes in a path reach the
  // script escaped.
  const std::string script = "window.dispatchEvent(new CustomEvent('brennix-download', {detail: " +
                             boost::json::serialize(detail) + "}));";
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void save_to(WebKitDownload* download, const std::string& path) {
  // A file of that name is replaced: the dialog has asked about it already,
  // and under automation the fixed name is written again on each export.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, path.c_str());
}

void on_chosen(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* download = static_cast<WebKitDownload*>(data);
  // Null stands for a dismissed dialog as well as for a choice without a local file name; both
  // cancel the download.
  gchar* path = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)) : nullptr;
  if (path) {
    save_to(download, path);
    g_free(path);
  } else {
    webkit_download_cancel(download);
  }
  g_object_unref(dialog);
  // Gives back the reference taken when the signal was connected, which kept the download alive
  // while the dialog was open.
  g_object_unref(download);
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const Saver& saver = *pending_of(download).saver;
  const std::string name = offered_name(suggested);
  const std::string folder = downloads_folder();
  if (saver.automation) {
    // Nobody has picked an existing folder here, so a missing one is made first.
    g_mkdir_with_parents(folder.c_str(), 0700);
    gchar* path = g_build_filename(folder.c_str(), name.c_str(), nullptr);
    save_to(download, path);
    g_free(path);
    return TRUE;
  }
  // Decided once the dialog answers; the download waits until then.
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new("Export the database", saver.window,
                                                              GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  auto* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  if (g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(files, folder.c_str());
  gtk_file_chooser_set_current_name(files, name.c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  g_signal_connect(chooser, "response", G_CALLBACK(on_chosen), g_object_ref(download));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  // TRUE tells WebKitGTK that the destination is being taken care of, so its default handler does
  // not run.
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  auto& pending = pending_of(download);
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    pending.cancelled = true;
  } else {
    // Never left empty, because on_finished takes an empty error for success.
    pending.error = error && error->message && *error->message ? error->message : "the file could not be written";
  }
}

// Also emitted after "failed".
void on_finished(WebKitDownload* download, gpointer) {
  const auto& pending = pending_of(download);
  boost::json::object detail;
  if (pending.cancelled) {
    detail["cancelled"] = true;
  } else if (!pending.error.empty()) {
    detail["error"] = pending.error;
  } else {
    const char* path = webkit_download_get_destination(download);
    detail["path"] = path ? path : "";
  }
  tell_page(pending.saver->view, detail);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* saver = static_cast<Saver*>(data);
  if (webkit_download_get_web_view(download) != saver->view) {
    // Cancelled before any handler is connected, so this download sends the page no event.
    webkit_download_cancel(download);
    return;
  }
  // The record belongs to the download object, which deletes it when it goes.
  g_object_set_data_full(G_OBJECT(download), kPendingKey, new PendingDownload{saver},
                         [](gpointer p) { delete static_cast<PendingDownload*>(p); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

void save_page_downloads(WebKitWebView* view, GtkWindow* window, bool automation) {
  auto* saver = new Saver{view, window, automation};
  g_signal_connect_data(webkit_web_view_get_context(view), "download-started", G_CALLBACK(on_download_started), saver,
                        [](gpointer p, GClosure*) { delete static_cast<Saver*>(p); }, GConnectFlags{});
}

}  // namespace brennix
