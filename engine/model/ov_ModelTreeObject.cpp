/*
 * Tells the model when its payload is destroyed, and builds the shared tree on first call.
 */
#include "model/ov_ModelTreeObject.h"

#include "model/ov_Model.h"

ov_ModelTreeObject::~ov_ModelTreeObject() {
    if (model) model->forgetTreeNode();
}

ov_Tree& ov_GetModelTree() {
    static ov_Tree tree("modelTree");
    return tree;
}
