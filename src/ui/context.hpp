#pragma once
// The toolkit layer's per-run context (filled in with the shell).
namespace ui {
class Context;
}
