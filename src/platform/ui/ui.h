#pragma once
// The UI model in one include: canvases, layout, images, texts, buttons, scrollbars, animators
// and the UI system.
#include "animator.h"
#include "button.h"
#include "canvas.h"
#include "graphic.h"
#include "image.h"
#include "page_keys.h"
#include "rect_transform.h"
#include "scrollbar.h"
#include "text.h"
#include "ui_system.h"
