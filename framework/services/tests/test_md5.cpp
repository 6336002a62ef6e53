/*
 * Checks that CMD5 gives the same upper-case hexadecimal digest whether the bytes come from a
 * string, a memory chunk or a file. One object serves many digests in a row, so nothing of an
 * earlier calculation may leak into the next. Files that cannot be read give an empty text.
 */
#include "framework/services/cmd5.h"

#include "testsupport/tempfolder.h"

#include <string>

#include <gtest/gtest.h>

namespace
{
// The digest of no bytes at all, shared by the empty string, the null chunk and the empty file.
const char* const kEmptyDigest = "D41D8CD98F00B204E9800998ECF8427E";
}

TEST(MD5, TestVectorsOfTheStandard)
{
  // MD5 works in blocks of 64 bytes. The text of 62 characters leaves no room for the padding and
  // length, which forces an extra block, and the one of 80 runs into a second block by itself.
  const struct
  {
    const char* text;
    const char* digest;
  } vectors[] = {
    {"", kEmptyDigest},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  CMD5 md5;
  for (const auto& v : vectors)
  {
    EXPECT_STREQ(md5.CalcMD5FromString(v.text), v.digest) << v.text;
    EXPECT_STREQ(md5.CalcMD5FromChunk(reinterpret_cast<const unsigned char*>(v.text),
                                      static_cast<unsigned>(std::char_traits<char>::length(v.text))),
                 v.digest);
  }
  // A null pointer is accepted when the length is 0.
  EXPECT_STREQ(md5.CalcMD5FromChunk(nullptr, 0), kEmptyDigest);
}

TEST(MD5, FilesDigestAsTheirBytes)
{
  TempFolder folder;
  CMD5 md5;
  EXPECT_STREQ(md5.CalcMD5FromFile(folder.Write("empty", "").c_str()), kEmptyDigest);

  // Longer than one read buffer, with every byte value, so chunk borders
  // and the padding of a partial last block are crossed.
  std::string bytes(CMD5::ReadBufferSize * 2 + 4321, '\0');
  // The i / 251 term shifts the sequence, so it does not simply repeat every 256 bytes.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  const std::string path = folder.Write("big", bytes);
  const std::string expected =
    md5.CalcMD5FromChunk(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
  EXPECT_EQ(expected.size(), 32u);
  EXPECT_EQ(expected.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(md5.CalcMD5FromFile(path.c_str()), expected);
  md5.FreeBuffer();
  EXPECT_EQ(md5.CalcMD5FromFile(path.c_str()), expected) << "a new buffer after FreeBuffer";

  // EXPECT_STREQ tells null from an empty string, so a failure must return a real, empty text.
  EXPECT_STREQ(md5.CalcMD5FromFile((folder / "missing").c_str()), "");
  EXPECT_STREQ(md5.CalcMD5FromFile(folder.Path().c_str()), "") << "a folder cannot be read";
}
