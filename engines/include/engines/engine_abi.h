// The interface between the checker and an engine module: a plain C table of functions, so
// that a module built by another compiler, or an older one, is still understood, and one whose
// abi number differs is refused rather than called wrongly. One module per engine, each
// exporting stretchblt_engine_v1(): the entry keeps its name across interfaces, so that a
// module of an older one is still found and refused by its table's abi number.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 2: the table's flags, the copy's stretch mode. 3: the copy's steps (prepare, draw, read).
// 4: the destination rectangle, the solved recipe, the devices and the device to open.
enum { STRETCHBLT_ENGINE_ABI = 4 };

// Every text an engine hands back (version, format, reason, message, call) is written into a
// buffer of this many bytes, ending with a zero byte.
enum { STRETCHBLT_TEXT_BYTES = 512 };

// Packed 24-bit pixels, blue, green, red, `width * 3` bytes a row, the top row first.
typedef struct StretchbltPicture {
  int32_t width;
  int32_t height;
  const uint8_t* bgr;
} StretchbltPicture;

// The source rectangle, with signed extents as StretchBlt takes them, onto the destination
// rectangle (destX, destY, destExtentX, destExtentY, signed as StretchBlt takes them too: a
// negative extent mirrors) of a destWidth x destHeight pane, white before the copy; the pane
// outside the rectangle stays white. The window's copies fill the pane (0, 0, destWidth,
// destHeight). `idiom` indexes the module's
// idioms (0: the engine's natural way of writing this copy). biasX and biasY move the source
// origin by a fraction of a pixel, in 1/65536 (a 16.16 fixed-point unit); an engine whose
// call takes whole pixels only refuses a copy with a bias. stretchMode is the platform's
// (SetStretchBltMode's number: 1 BLACKONWHITE, 2 WHITEONBLACK, 3 COLORONCOLOR, 4 HALFTONE):
// an engine without STRETCHBLT_ENGINE_FOLLOWS_STRETCH_MODE is asked for COLORONCOLOR, the
// nearest pixel, and may ignore it. recipeKind 0 asks for the idiom's own arithmetic; any other
// kind gives the call's parameters in the engine's own terms in `recipe` (what each kind means
// is the engine's), and an engine that does not know the kind refuses the copy.
typedef struct StretchbltCopy {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  int32_t destWidth;
  int32_t destHeight;
  uint32_t idiom;
  int32_t biasX;
  int32_t biasY;
  int32_t stretchMode;
  int32_t destX;
  int32_t destY;
  int32_t destExtentX;
  int32_t destExtentY;
  uint32_t recipeKind;
  double recipe[8];
} StretchbltCopy;

// The recipe kinds: a call solved in the engine's own arithmetic, which reproduces the
// platform's pixels where the natural idiom's does not. A recipe writes within the copy's
// destination rectangle cut to the pane (its window) and nowhere else, through the engine's
// clip, scissor or composite rectangle; the window's copies' window is the whole pane.
enum {
  // Per axis a step and an origin, recipe = {stepX, originX, stepY, originY}, whole numbers in
  // the engine's fixed-point units, destination pixels counted from the window's corner. pixman,
  // RENDER and cairo: the 16.16 matrix entries of the
  // destination-to-source transform (cairo's pattern matrix, each divided by 65536). Qt: the
  // inverse of the painter's transform, its scales in 16.16, its origins in 1/65536 (columns)
  // and 1/131072 (rows) of a pixel, which may be halves of those units.
  STRETCHBLT_RECIPE_AXIS_MAP = 1,
  // Blit rectangles in whole pixels of the picture and the pane, recipe = {srcX0, srcX1, dstX0,
  // dstX1, srcY0, srcY1, dstY0, dstY1}; destination pixels whose sample falls outside the
  // picture are left alone (the blit is clipped to the source, and cut to the window by a
  // scissor where the API has one; without one the destination rectangle lies within it).
  STRETCHBLT_RECIPE_RECTANGLES = 2,
  // The engine's shader idiom (gl, vulkan): a quad or a dispatch over the pane whose shader
  // computes the platform's own mapping of each destination pixel from the call's eight
  // integers and reads the source with texelFetch; `recipe` is not used. It takes any
  // destination rectangle, as the call gives it.
  STRETCHBLT_RECIPE_SHADER = 3,
};

// What the checker must know of an engine beyond its calls.
enum {
  // Its driver keeps allocations until the process exits: its child runs without the leak
  // check (under LeakSanitizer).
  STRETCHBLT_ENGINE_KEEPS_ALLOCATIONS = 1u << 0,
  // It follows the copy's stretchMode and is judged by that mode's rule.
  STRETCHBLT_ENGINE_FOLLOWS_STRETCH_MODE = 1u << 1,
  // The platform's copy itself: the other engines' times are ratios to its.
  STRETCHBLT_ENGINE_TIME_REFERENCE = 1u << 2,
};

typedef struct StretchbltEngine {
  uint32_t abi;  // STRETCHBLT_ENGINE_ABI
  const char* name;
  uint32_t idiomCount;
  const char* const* idioms;  // short names
  // The first naturalCount idioms are the ways the engine's users write a copy; the others
  // are alternatives that the checker tries only when looking for a recipe.
  uint32_t naturalCount;
  uint32_t flags;  // STRETCHBLT_ENGINE_* above
  // Sets the engine up on `device` (null or "" for its default; else one of the names devices
  // gives): its library's version and the source format it uses into `version` and `format`;
  // returns its state, or null with why it cannot run here in `reason`.
  void* (*open)(const char* device, char* version, char* format, char* reason);
  // Makes the copy: returns 1 with destWidth * destHeight pixels of 4 bytes (blue, green, red,
  // any) in `out`, the top row first; or 0 with the engine's message in `message`.
  int (*copy)(void* state, const StretchbltPicture* picture, const StretchbltCopy* copy,
              uint8_t* out, char* message);
  // The copy as a program writes it with this engine, into `call`.
  void (*describe)(void* state, const StretchbltPicture* picture, const StretchbltCopy* copy,
                   char* call);
  void (*close)(void* state);
  // The copy in its steps, so that --time can time the copy alone: prepare then draw then read
  // make what copy makes in `out`, each step returning 1, or 0 with the engine's message.
  // prepare: the source into the engine's own objects and the destination white; draw: the
  // copy onto it, finished (a device's work waited for); read: the result into `out`. An
  // engine whose library cannot take a step apart leaves it null and does its work in draw
  // (with no draw, copy is timed whole): that step then has no time of its own.
  int (*prepare)(void* state, const StretchbltPicture* picture, const StretchbltCopy* copy,
                 uint8_t* out, char* message);
  int (*draw)(void* state, const StretchbltPicture* picture, const StretchbltCopy* copy,
              uint8_t* out, char* message);
  int (*read)(void* state, const StretchbltCopy* copy, uint8_t* out, char* message);
  // The devices the engine can open, one name a line, into `names` (STRETCHBLT_TEXT_BYTES
  // bytes); returns how many. Null: the engine has one device, its default.
  int (*devices)(char* names);
} StretchbltEngine;

typedef const StretchbltEngine* (*StretchbltEngineEntry)(void);

#define STRETCHBLT_ENGINE_ENTRY "stretchblt_engine_v1"

#ifdef __cplusplus
}
#endif
