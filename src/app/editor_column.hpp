/*
 * Declares the editor column, taking the context, application state and labels.
 */
#pragma once
#include "app/app.hpp"
#include "labels/labels.hpp"
#include "ui/context.hpp"

namespace ondrel {

void editor_column(ui::Context& ctx, App& app, const Labels& labels);

}  // namespace ondrel
