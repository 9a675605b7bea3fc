/*
 * Keeps one atomic function pointer through which the window's maker, set from outside, reaches
 * the processor's createEditor.
 */
#include "master/processor/EditorFactory.h"

#include <atomic>

namespace quillo::master
{
namespace
{
std::atomic<EditorFactory> factorySlot { nullptr };
}

void setEditorFactory (EditorFactory factory) noexcept
{
    factorySlot.store (factory);
}

EditorFactory editorFactory() noexcept
{
    return factorySlot.load();
}
} // namespace quillo::master
