#pragma once

// One recorded operation of the history: its type and where its arguments
// begin in each of the history's five argument stacks.
class ov_Command {
  public:
    ov_Command() = default;
    ov_Command(int type, int boolStart, int intStart, int vecStart, int doubleStart,
               int stringStart)
        : type(type),
          boolStart(boolStart),
          intStart(intStart),
          vecStart(vecStart),
          doubleStart(doubleStart),
          stringStart(stringStart) {}
    ov_Command(const ov_Command&) = default;
    ov_Command& operator=(const ov_Command&) = default;
    virtual ~ov_Command() = default;

    // -1 for an empty command.
    int getType() const { return type; }
    void setType(int t) { type = t; }
    int getBoolStart() const { return boolStart; }
    int getIntStart() const { return intStart; }
    int getVecStart() const { return vecStart; }
    int getDoubleStart() const { return doubleStart; }
    int getStringStart() const { return stringStart; }
    bool getMark() const { return mark; }
    void setMark(bool flag) { mark = flag; }

  private:
    int type = -1;
    int boolStart = 0;
    int intStart = 0;
    int vecStart = 0;
    int doubleStart = 0;
    int stringStart = 0;
    bool mark = false;
};
