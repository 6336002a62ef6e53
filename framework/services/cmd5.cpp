/*
 * Computes MD5 digests over a running state. A digest starts with MD5Init and feeds its bytes to
 * MD5Update, which hands full 64-byte blocks to MD5Transform and keeps the rest in m_Block. It
 * ends with MD5FinalToString, where MD5Final pads and closes the message. m_BitCount holds the
 * length so far and also tells how much of m_Block is filled.
 */
#include "framework/services/cmd5.h"

#include <cstdio>
#include <cstring>

namespace
{
// n must be 1 to 31, since shifting a 32-bit value by 32 is undefined; kShifts runs from 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n)
{
  return (x << n) | (x >> (32 - n));
}

// Each byte is widened before its shift, and the result does not depend on the machine's byte
// order: 01 02 00 00 gives 0x0201.
inline uint32_t ReadLittleEndian(const unsigned char* p)
{
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void WriteLittleEndian(uint32_t value, unsigned char* p)
{
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
  p[2] = static_cast<unsigned char>(value >> 16);
  p[3] = static_cast<unsigned char>(value >> 24);
}

// Per step of the 64: the shift and the constant (floor(2^32 * |sin(i + 1)|)).
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
constexpr uint32_t kConstants[64] = {
  0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
  0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
  0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
  0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
  0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
  0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
  0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
  0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

struct FileCloser
{
  void operator()(std::FILE* file) const { std::fclose(file); }
};
} // namespace

void CMD5::MD5Init()
{
  m_State[0] = 0x67452301;
  m_State[1] = 0xefcdab89;
  m_State[2] = 0x98badcfe;
  m_State[3] = 0x10325476;
  m_BitCount = 0;
}

void CMD5::MD5Transform(const unsigned char block[64])
{
  uint32_t words[16];
  for (int i = 0; i < 16; ++i)
    words[i] = ReadLittleEndian(block + 4 * i);
  uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3];
  for (int i = 0; i < 64; ++i)
  {
    uint32_t f;
    int g;
    // Each round reads all 16 words once in its own order: in the second round, steps 16 and 17
    // take words 1 and 6.
    switch (i / 16)
    {
    case 0:
      f = (b & c) | (~b & d);
      g = i;
      break;
    case 1:
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
      break;
    case 2:
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
      break;
    default:
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
      break;
    }
    const uint32_t rotated = RotateLeft(a + f + kConstants[i] + words[g], kShifts[i / 16][i % 4]);
    // The old b must move to c before b changes.
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  m_State[0] += a;
  m_State[1] += b;
  m_State[2] += c;
  m_State[3] += d;
}

void CMD5::MD5Update(const unsigned char* data, size_t length)
{
  // Bytes waiting in m_Block, read before the count grows: after 70 bytes m_BitCount is 560, and
  // 70 & 63 leaves 6.
  size_t used = static_cast<size_t>((m_BitCount >> 3) & 63);
  m_BitCount += static_cast<uint64_t>(length) << 3;
  if (used)
  {
    const size_t take = length < 64 - used ? length : 64 - used;
    std::memcpy(m_Block + used, data, take);
    data += take;
    length -= take;
    used += take;
    if (used < 64)
      return;
    MD5Transform(m_Block);
  }
  for (; length >= 64; data += 64, length -= 64)
    MD5Transform(data);
  if (length)
    std::memcpy(m_Block, data, length);
}

void CMD5::MD5Final(unsigned char digest[16])
{
  unsigned char length[8];
  // Taken before padding, because MD5Update counts the padding too.
  const uint64_t bits = m_BitCount;
  for (int i = 0; i < 8; ++i)
    length[i] = static_cast<unsigned char>(bits >> (8 * i));
  // A one bit, zeros up to 56 bytes of the last block, then the length.
  static const unsigned char padding[64] = {0x80};
  const size_t used = static_cast<size_t>((bits >> 3) & 63);
  // Pads to 56 bytes, leaving 8 for the length: 3 bytes used get 53 more, while 60 used get 60
  // more and spill into a second block.
  MD5Update(padding, used < 56 ? 56 - used : 120 - used);
  MD5Update(length, 8);
  for (int i = 0; i < 4; ++i)
    WriteLittleEndian(m_State[i], digest + 4 * i);
}

const char* CMD5::MD5FinalToString()
{
  unsigned char digest[16];
  MD5Final(digest);
  // Each pass writes two digits and a zero, and the next pass overwrites that zero.
  for (int i = 0; i < 16; ++i)
    std::snprintf(m_Text + 2 * i, 3, "%02X", digest[i]);
  return m_Text;
}

const char* CMD5::CalcMD5FromChunk(const unsigned char* data, unsigned int length)
{
  MD5Init();
  MD5Update(data, length);
  return MD5FinalToString();
}

const char* CMD5::CalcMD5FromString(const char* text)
{
  MD5Init();
  MD5Update(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
  return MD5FinalToString();
}

const char* CMD5::CalcMD5FromFile(const char* fileName)
{
  if (!m_ReadBuffer)
    m_ReadBuffer.reset(new unsigned char[ReadBufferSize]);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName, "rb"));
  if (!file)
    return "";
  MD5Init();
  // To the end of the file, whatever its size.
  for (;;)
  {
    const size_t count = std::fread(m_ReadBuffer.get(), 1, ReadBufferSize, file.get());
    if (count)
      MD5Update(m_ReadBuffer.get(), count);
    // A short count means the end of the file or an error, which ferror tells apart below. A file
    // of exactly 1,000,000 bytes needs a second read that returns 0.
    if (count < ReadBufferSize)
      break;
  }
  if (std::ferror(file.get()))
    return "";
  return MD5FinalToString();
}
