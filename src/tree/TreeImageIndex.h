// TreeImageIndex: the fixed indexes of the tree's image list that node records are made with. Kept
// apart from TreeImages so the node record can name its roots' pictures without the image tables.
#pragma once

namespace shelfwise {

struct TreeImageIndex {
    static constexpr int kDvdGreen = 0;
    static constexpr int kDiscSingleLayer = 1;
    static constexpr int kFolderYellow = 2;
    static constexpr int kMyCollection = 4;
    static constexpr int kBoxBlue = 5;
    static constexpr int kMyWishlist = 7;
    static constexpr int kDiscDualLayer = 22;
    static constexpr int kDiscDoubleSidedMixed = 23;
    static constexpr int kImageCount = 24;
};

} // namespace shelfwise
