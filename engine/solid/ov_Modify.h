#pragma once

#include <vector>

#include "math/ov_Axis.h"
#include "math/ov_Vector.h"
#include "solid/ov_Operation.h"

// Shape-level building and editing of a solid on top of the Euler
// operations: point and line sets, polygons, the box, disk, sphere, prism
// and cone primitives built as half-edge solids, their parameter changes,
// and edge contraction. Everything needs a database and answers false,
// none or 0 without one.
class ov_Modify : public ov_Operation {
  public:
    ov_Modify() : ov_Modify(nullptr) {}
    explicit ov_Modify(ov_DataBase* db) : ov_Operation(db) {}
    ~ov_Modify() override = default;

    // Points: a full clear, then one vertex per position.
    bool makePoint(int count, const ov_Vector* positions);
    bool makePoint(const std::vector<ov_Vector>& positions);
    ov_Vertex* pushPointVertex(const ov_Vector& position);

    // Lines: line k uses vertices 2k + 1 and 2k + 2 and edge k + 1.
    bool makeLines(int count, const ov_Vector (*pairs)[2]);
    bool makeLines(const std::vector<ov_Vector>& positions);
    ov_Edge* pushLine(const ov_Vector& start, const ov_Vector& end);
    bool changeLine(int line, const ov_Vector& start, const ov_Vector& end);
    bool changeLinePoint(int line, int endNumber, const ov_Vector& position);
    bool changeLinePoint(int endNumber, const ov_Vector& position);

    // A polygon of at least 3 positions: its single loop, or none for the
    // open polyline and on failure (reported with class "ov_Modify").
    ov_Loop* makePolygon(const std::vector<ov_Vector>& positions, bool open = false,
                         bool clear = false);
    ov_Loop* makePolygon(int count, const ov_Vector* positions, bool open = false,
                         bool clear = false);
    void pushPolygonVertex(const ov_Vector& position, bool open = false);

    // Primitives (vertex ID = the primitive's vertex number), built with
    // shared edges after a full clear.
    bool makeBlock(double x, double y, double z);
    bool makeCircle(int division, double radius);
    bool makeSphere(int division, double radius);
    bool makePrism(int division, double topRadius, double bottomRadius, double height);
    bool makeCone(int division, double radius, double height);
    // Rebuilds with a new division, the other parameters read back.
    bool changeCircleDivision(int division);
    bool changeSphereDivision(int division);
    bool changePrismDivision(int division);
    bool changeConeDivision(int division);

    // Block setters; only for 8 vertices and 6 loops. The current size is
    // twice the position of vertex 1.
    void setSize(double x, double y, double z);
    void setSize(double length, ov_Axis axis);
    void setScale(double factor, ov_Axis axis);
    void setScale(double a, double b, double c);
    void setScale(double s);
    // Disk, sphere, prism and cone setters (vertex numbers as built).
    void setCircleRadius(double radius);
    void setCircleScale(double scale);
    void setSphereRadius(double radius);
    void setSphereScale(double scale);
    void setPrismTopRadius(double radius);
    void setPrismBottomRadius(double radius);
    void setPrismHeight(double height);
    void setConeRadius(double radius);
    void setConeHeight(double height);

    // Moves vertex number - order + 1.
    bool moveVPosition(int number, const ov_Vector& position, int order = 1);
    bool moveVPosition(int number, double x, double y, double z, int order = 1);
    bool moveVPosition(int number, const double xyz[3], int order = 1);

    bool isContractable(const ov_Edge* e) const;
    // Removes a vertex and the edges around it, leaving one loop (returned);
    // all or nothing.
    ov_Loop* removeVertexInLoop(ov_Vertex* v);
    // Contracts the edge into one vertex at the position; all or nothing.
    bool ContractEdge(ov_Edge* e, const ov_Vector& position, bool keepRight);
    bool contractEdge(ov_Edge* e, bool keepRight);

  private:
    bool buildFaces(const std::vector<ov_Vector>& positions,
                    const std::vector<std::vector<int>>& faces);
    ov_Loop* polygonFailure(int code, const char* message);
    bool wingTest(const ov_Half* h) const;
    ov_Loop* removeVertexSteps(ov_Vertex* v);
    bool contractSteps(ov_Edge* e, const ov_Vector& position, bool keepRight);
    void moveVertexID(int id, const ov_Vector& position);
    bool isBlock() const { return getVNum() == 8 && getLNum() == 6; }
};
