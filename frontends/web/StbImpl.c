/* The stb decoders and writers compiled into the web build (Debian's libstb is a
 * native library; its headers carry the whole code). */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_vorbis.h>
