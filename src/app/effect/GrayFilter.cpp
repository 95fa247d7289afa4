#include "app/effect/GrayFilter.h"

#include "engine/Node.h"

// Widgets pass the look on to the renderer nodes they draw from, so one switch serves the node,
// the image view and the widget alike.
void grayFilter::setNodeGray(eng::Node* node) {
    if (node) node->setGrey(true);
}
void grayFilter::setImageViewGray(eng::Node* imageView) { setNodeGray(imageView); }
void grayFilter::setWidgetGray(eng::Node* widget) { setNodeGray(widget); }
void grayFilter::setNodeColorBack(eng::Node* node) {
    if (node) node->setGrey(false);
}
void grayFilter::setVirtualRendererColorBack(eng::Node* widget) { setNodeColorBack(widget); }
