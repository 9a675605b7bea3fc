#pragma once

// The window's content and status footer now live in ui/shell; this header stays only
// for the files that still include it by this name.
#include "ui/shell/StatusPanel.h"
#include "ui/shell/VResizer.h"
#include "ui/shell/WindowContent.h"
