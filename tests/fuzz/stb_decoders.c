// The stb picture decoders and writers compiled into the image target, so
// that their code is instrumented (fuzzer coverage, sanitizers) like the
// engine's own; the device module uses the same code from Debian's libstb.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
