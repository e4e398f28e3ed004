#pragma once

#include <memory>
#include <string>

// A block-compressed (DXT1, DXT3 or DXT5) DDS picture with its mipmap chain,
// uploaded unchanged as an OpenGL compressed texture. Messages go to standard
// output. Needs a current OpenGL context for readFile (extension loader) and load.
class DDSTexture {
  public:
    DDSTexture();
    ~DDSTexture();
    DDSTexture(const DDSTexture&) = delete;
    DDSTexture& operator=(const DDSTexture&) = delete;

    // readFile, then creates, fills and unbinds a texture; its name, or 0 when reading failed.
    unsigned int load(const std::string& fileName);
    // Reads and checks the file into the members; false (object unchanged) on failure.
    bool readFile(const std::string& fileName);
    // Sends the mipmap levels to the bound texture, stopping at the first level
    // that does not fit in what is left of the payload.
    void uploadLevels();
    // Drops the payload (not needed once uploaded).
    void freePayload();

    int getPayloadSize() const { return payloadSize; }
    const unsigned char* getPayload() const { return payload.get(); }
    int getInternalFormat() const { return internalFormat; }
    int getComponents() const { return components; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getMipmapCount() const { return mipmapCount; }
    unsigned int getTextureName() const { return textureName; }

  private:
    int payloadSize;
    std::unique_ptr<unsigned char[]> payload;
    int internalFormat;
    int components;
    int width;
    int height;
    int reserved;
    int mipmapCount;
    unsigned int textureName;
};
