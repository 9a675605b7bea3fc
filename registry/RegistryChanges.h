#pragma once

#include "registry/RegistryFileLayout.h"

namespace quillo::registry
{
// The change publication that follows every change of slot ownership, row id or
// tail token: the active receiver count is recounted and the change counter moves
// on. Registry lock held.
void publishChange (RegistryFileLayout& file) noexcept;

int countActiveReceivers (const RegistryFileLayout& file) noexcept;
} // namespace quillo::registry
