#pragma once
// Start-up: the window's options and the application object the shell runs.
#include <memory>

#include "model/app.hpp"
#include "ui/shell.hpp"
#include "documents/folder_scanner.hpp"
#include "app/markdown_step.hpp"

namespace ondrel {

ui::WindowOptions window_options();

class OndrelApp final : public ui::Application {
 public:
  OndrelApp(App app, ui::Context& ctx);
  void update(ui::Context& ctx) override;
  App& state() { return app_; }

 private:
  App app_;
  MarkdownStep markdown_;  // the worker serving app_
  FolderScanner folders_;
};

// Finds and installs the fonts, registers the built-in icons and builds the
// application state; writes nothing.
std::unique_ptr<ui::Application> create_app(ui::Context& ctx);

}  // namespace ondrel
