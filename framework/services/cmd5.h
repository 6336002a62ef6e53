#pragma once
// MD5 message digests (RFC 1321) of a block of memory, a C string or a
// whole file, as 32 upper-case hexadecimal characters.
//
// The returned text lives in the object (a failed file digest answers a
// constant ""): it stays valid until the next digest on this object or its
// end. Every digest starts afresh. One object serves one thread at a time.
// Files are read through one buffer of 1,000,000 bytes, made by the first
// file digest and kept, so memory does not grow with the file; files of any
// size are read to their end. Copies are refused (the buffer is the
// object's own).

#include <cstddef>
#include <cstdint>
#include <memory>

class CMD5
{
public:
  static constexpr size_t ReadBufferSize = 1000000;

  CMD5() = default;
  virtual ~CMD5() = default;
  CMD5(const CMD5&) = delete;
  CMD5& operator=(const CMD5&) = delete;

  const char* CalcMD5FromChunk(const unsigned char* data, unsigned int length);
  // The characters before the terminating zero.
  const char* CalcMD5FromString(const char* text);
  // "" when the file cannot be opened or read (a folder, no access, a
  // read error on the way).
  const char* CalcMD5FromFile(const char* fileName);

  // Frees the read buffer; a later file digest makes a new one.
  void FreeBuffer() { m_ReadBuffer.reset(); }

private:
  void MD5Init();
  void MD5Update(const unsigned char* data, size_t length);
  void MD5Final(unsigned char digest[16]);
  void MD5Transform(const unsigned char block[64]);
  const char* MD5FinalToString();

  std::unique_ptr<unsigned char[]> m_ReadBuffer;
  uint32_t m_State[4] = {};
  uint64_t m_BitCount = 0;
  unsigned char m_Block[64] = {};
  char m_Text[40] = {};
};
