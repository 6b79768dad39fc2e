// Everything a program written against the class library includes.
#pragma once

#include "gdi/gdi.h"
#include "vcl/application.h"
#include "vcl/bitmap.h"
#include "vcl/button.h"
#include "vcl/canvas.h"
#include "vcl/classes.h"
#include "vcl/colors.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"
#include "vcl/image.h"
#include "vcl/label.h"
#include "vcl/loupe.h"
#include "vcl/picture.h"
#include "vcl/published.h"
#include "vcl/screen.h"
