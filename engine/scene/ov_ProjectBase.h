#pragma once

#include "base/ov_BaseObject.h"

// Which of the projection classes a projection object is.
enum ov_ProjectionType : int {
    PROJ_NONE = 0,
    PROJ_PERSPECTIVE = 1,
    PROJ_FRUSTUM = 2,
    PROJ_ORTHO = 3,
};

// Base of the projection parameter holders. The object type follows the
// projection type (38 + type for the four known types).
class ov_ProjectBase : public ov_BaseObject {
  public:
    explicit ov_ProjectBase(int type = PROJ_NONE);
    virtual ~ov_ProjectBase() = default;

    int getProjectionType() const { return projectionType; }
    // Stores the type; for a known type the object type is switched with it,
    // any other value leaves the object type as it was.
    void setProjectionType(int type);

  protected:
    ov_ProjectBase(const ov_ProjectBase&) = default;
    ov_ProjectBase& operator=(const ov_ProjectBase&) = default;

  private:
    int projectionType;
};
