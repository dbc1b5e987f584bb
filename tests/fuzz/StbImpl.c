/* The stb decoders compiled into the fuzz targets themselves, so that the
 * fuzzer sees their branches and the sanitizers their memory; the game links
 * Debian's prebuilt libstb instead. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_vorbis.h>
