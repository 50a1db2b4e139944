// The picture helpers of the device tests (reading and writing PNG with stb),
// kept in a test file of their own so that the foreach of test programs
// builds them; the cases check the round trip the image tests rely on.

#include <stb_image.h>
#include <stb_image_write.h>

#include "device/device_fixture.h"

namespace Vexa::TestKit {

Picture ReadPicture(const std::string& path) {
    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (pixels == nullptr) return Picture();
    picture.rgb.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    return picture;
}

bool WritePicture(const std::string& path, const Picture& picture) {
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3) != 0;
}

namespace {

TEST(PictureFile, WritesAndReadsBackTheSamePixelsTopRowFirst) {
    ScopedWorkDir dir("PictureFile");
    Picture picture;
    picture.width = 3;
    picture.height = 2;
    picture.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(WritePicture("p.png", picture));
    const Picture back = ReadPicture("p.png");
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgb, picture.rgb);
    EXPECT_TRUE(ReadPicture("missing.png").rgb.empty());
}

}  // namespace

}  // namespace Vexa::TestKit
