#include "gallery.h"

std::vector<GalleryShot> &G_GalleryShots()
{
    static std::vector<GalleryShot> shots;
    return shots;
}
