#pragma once
// The grey look for locked or unavailable things, and the normal look back. Used without
// instances. The grey look writes 0.4 x (r + g + b) into each colour channel (so light colours
// turn white) with the image's own alpha; the node's colour and opacity are not applied meanwhile.
namespace eng {
class Node;
}

class grayFilter {
public:
    static void setNodeGray(eng::Node* node);
    // The image inside an image view.
    static void setImageViewGray(eng::Node* imageView);
    // A widget's renderer.
    static void setWidgetGray(eng::Node* widget);
    static void setNodeColorBack(eng::Node* node);
    static void setVirtualRendererColorBack(eng::Node* widget);
};
using GrayFilter = grayFilter;
