// The file chooser the program starts as a process of its own: GTK's
// libraries, its heap and its icon caches leave with this process once the
// choice is made, instead of staying in the editor for the rest of its run.
// Shows one GTK 3 chooser as its arguments describe and writes the path
// chosen (see file_chooser_protocol.hpp).
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/file_chooser_protocol.hpp"
#include "platform/helper_io.hpp"

namespace {

using ondrel::platform::write_all;

namespace chooser = ondrel::platform::chooser;

// "md" -> "*.[mM][dD]": GTK's patterns are case-sensitive.
std::string case_blind_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (lower == upper) {
      pattern.push_back(c);
    } else {
      pattern += {'[', lower, upper, ']'};
    }
  }
  return pattern;
}

// The chooser reveals its location entry on Ctrl+L and gives it the keyboard
// before the entry is realized; the release of Ctrl that follows then reaches
// an unrealized widget, and GTK complains on standard error. A widget that
// takes the keyboard is realized at once.
void realize_focus(GtkWindow* window, GtkWidget* widget, gpointer) {
  if (widget != nullptr && !gtk_widget_get_realized(widget) && gtk_widget_get_realized(GTK_WIDGET(window))) {
    gtk_widget_realize(widget);
  }
}

// A sign of life for the program, which gives up on a chooser that stops.
gboolean beat(gpointer descriptor) {
  const char alive = 1;
  return ::write(GPOINTER_TO_INT(descriptor), &alive, 1) == 1 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void start_beating() {
  // Not passed on to whatever GTK starts, or that would beat for us.
  if (::fcntl(chooser::kBeatDescriptor, F_SETFD, FD_CLOEXEC) != 0) return;
  beat(GINT_TO_POINTER(chooser::kBeatDescriptor));
  g_timeout_add_seconds(chooser::kBeatSeconds, beat, GINT_TO_POINTER(chooser::kBeatDescriptor));
}

// Keeps the dialog above the program's window (a click there leaves it on top).
void stay_above(GtkWidget* dialog, const char* parent_text) {
  const unsigned long parent = std::strtoul(parent_text, nullptr, 10);
  GdkDisplay* display = gdk_display_get_default();
  if (parent == 0 || display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  GdkWindow* owner = gdk_x11_window_foreign_new_for_display(display, parent);
  if (owner == nullptr) return;
  gtk_widget_realize(dialog);
  gdk_window_set_transient_for(gtk_widget_get_window(dialog), owner);
}

int run(int argc, char** argv) {
  if (argc < chooser::kFilterArgument) return chooser::kBadArguments;
  start_beating();
  const std::string_view action_word = argv[1];
  GtkFileChooserAction action;
  if (action_word == chooser::kOpen) {
    action = GTK_FILE_CHOOSER_ACTION_OPEN;
  } else if (action_word == chooser::kSave) {
    action = GTK_FILE_CHOOSER_ACTION_SAVE;
  } else if (action_word == chooser::kFolder) {
    action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  } else {
    return chooser::kBadArguments;
  }
  // The answer gets a descriptor of its own that no program GTK may start
  // inherits: one still holding it would keep the editor waiting for the end.
  const int answer = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (answer < 0 || null < 0 || ::dup2(null, STDOUT_FILENO) < 0) return chooser::kCannotStart;
  ::close(null);

  // Only counts before the first initialisation; the chooser keeps the
  // program's C locale, as it did when it ran inside the program.
  gtk_disable_setlocale();
  // No arguments for GTK to read: a title could look like one of its options.
  if (!gtk_init_check(nullptr, nullptr)) return chooser::kCannotStart;

  GtkWidget* dialog = gtk_file_chooser_dialog_new(argv[2], nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL, argv[3],
                                                  GTK_RESPONSE_ACCEPT, nullptr);
  g_signal_connect_after(dialog, "set-focus", G_CALLBACK(realize_focus), nullptr);
  stay_above(dialog, argv[chooser::kParentArgument]);
  GtkFileChooser* file_chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(file_chooser, TRUE);
  if (argc > chooser::kFilterArgument) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, argv[chooser::kFilterArgument]);
    for (int i = chooser::kFilterArgument + 1; i < argc; ++i) {
      gtk_file_filter_add_pattern(filter, case_blind_pattern(argv[i]).c_str());
    }
    gtk_file_chooser_add_filter(file_chooser, filter);
  }
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_do_overwrite_confirmation(file_chooser, TRUE);
    gtk_file_chooser_set_current_name(file_chooser, argv[4]);
  }
  if (action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER) {
    // Without a current folder GTK keeps "Select" disabled.
    if (const char* home = g_get_home_dir()) gtk_file_chooser_set_current_folder(file_chooser, home);
  }
  int status = chooser::kCancelled;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    if (gchar* name = gtk_file_chooser_get_filename(file_chooser)) {
      // With its NUL: the end of the answer, which no path contains.
      status = write_all(answer, name, std::strlen(name) + 1) ? chooser::kChosen : chooser::kCannotStart;
      g_free(name);
    }
  }
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The process ends here; tearing down what GTK keeps would only cost time.
  _exit(run(argc, argv));
}
