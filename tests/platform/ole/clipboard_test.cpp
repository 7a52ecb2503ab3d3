// Registered clipboard formats, data objects and the in-process clipboard.
#include "platform/ole/clipboard.h"

#include <gtest/gtest.h>

namespace {

// Lookup ignores letter case, and the spelling registered first is the one kept: "rich text
// format" returns the number already given to "Rich Text Format", and asking for that number's
// name still yields the capitalised form.
TEST(ClipboardTest, RegisteredFormatsStartAt0xC000AndIgnoreLetterCase) {
  ole::ClipFormat rtf = ole::RegisterClipboardFormat("Rich Text Format");
  EXPECT_GE(rtf, ole::kFirstRegisteredFormat);
  EXPECT_EQ(ole::RegisterClipboardFormat("rich text format"), rtf);
  ole::ClipFormat object = ole::RegisterClipboardFormat("Embedded Object");
  EXPECT_GE(object, ole::kFirstRegisteredFormat);
  EXPECT_NE(object, rtf);
  EXPECT_EQ(ole::GetClipboardFormatName(rtf), "Rich Text Format");
  EXPECT_EQ(ole::GetClipboardFormatName(ole::CF_TEXT), "");
  EXPECT_EQ(ole::RegisterClipboardFormat(""), 0);
}

TEST(ClipboardTest, DataObjectOffersItsFormatsInOrderAndTheClipboardHoldsIt) {
  auto data = ole::MakeObject<ole::MemoryDataObject>();
  data->SetData(ole::CF_DIB, "dib");
  // The length 4 is passed so that the terminating NUL belongs to the data; built from the pointer
  // alone, the string would stop after "abc".
  data->SetData(ole::CF_TEXT, std::string("abc\0", 4));
  // Setting a format again replaces its bytes but keeps its place, so the enumeration gives
  // CF_DIB, CF_TEXT and not three entries.
  data->SetData(ole::CF_DIB, "dib2");
  ole::ComPtr<ole::IEnumFormats> formats;
  ASSERT_EQ(data->EnumFormats(formats.Put()), ole::S_OK);
  std::vector<ole::ClipFormat> seen;
  for (ole::ClipFormat f; formats->Next(&f) == ole::S_OK;) seen.push_back(f);
  EXPECT_EQ(seen, (std::vector<ole::ClipFormat>{ole::CF_DIB, ole::CF_TEXT}));
  std::string bytes;
  ASSERT_TRUE(ole::GetDataBytes(data.Get(), ole::CF_DIB, &bytes));
  EXPECT_EQ(bytes, "dib2");
  EXPECT_FALSE(ole::GetDataBytes(data.Get(), ole::CF_BITMAP, &bytes));
  EXPECT_EQ(data->QueryGetData(ole::CF_BITMAP), ole::DV_E_FORMATETC);

  ole::ComPtr<ole::IDataObject> none;
  // The clipboard is state shared by the whole process, so it is cleared first; otherwise an
  // object left by earlier code could turn the expected E_FAIL into S_OK.
  ole::SetClipboard(nullptr);
  EXPECT_EQ(ole::GetClipboard(none.Put()), ole::E_FAIL);
  ole::SetClipboard(data.Get());
  EXPECT_TRUE(ole::IsClipboardFormatAvailable(ole::CF_TEXT));
  EXPECT_FALSE(ole::IsClipboardFormatAvailable(ole::CF_BITMAP));
  ole::ComPtr<ole::IDataObject> held;
  ASSERT_EQ(ole::GetClipboard(held.Put()), ole::S_OK);
  // The clipboard hands back the very object it was given, not a copy. The cast makes both sides
  // pointers to the same interface.
  EXPECT_EQ(held.Get(), static_cast<ole::IDataObject*>(data.Get()));
  ole::SetClipboard(nullptr);
}

TEST(ClipboardTest, OneOwnerHandsOverBlocksThatTheClipboardThenOwns) {
  ole::SetClipboard(nullptr);
  EXPECT_FALSE(ole::EmptyClipboard());  // not open
  sys::HGlobal early = ole::BlockFromBytes("x");
  // A block changes hands only when the call succeeds. This one is refused because nobody has
  // opened the clipboard, so the caller still has to free it.
  EXPECT_FALSE(ole::SetClipboardData(ole::CF_TEXT, early));
  EXPECT_EQ(sys::GlobalSize(early), 1u);  // refused: still the caller's
  sys::GlobalFree(early);

  ASSERT_TRUE(ole::OpenClipboard(7));
  // Opening again as the same owner does not nest: the single CloseClipboard below ends both
  // opens, and a second close is refused.
  EXPECT_TRUE(ole::OpenClipboard(7));  // the owner again
  EXPECT_FALSE(ole::OpenClipboard(8));
  EXPECT_EQ(ole::GetOpenClipboardOwner(), 7u);
  ASSERT_TRUE(ole::EmptyClipboard());
  EXPECT_FALSE(ole::IsClipboardFormatAvailable(ole::CF_TEXT));
  sys::HGlobal text = ole::BlockFromBytes(std::string("abc\0", 4));
  sys::HGlobal emf = ole::BlockFromBytes("EMF bytes");
  EXPECT_TRUE(ole::SetClipboardData(ole::CF_TEXT, text));
  EXPECT_TRUE(ole::SetClipboardData(ole::CF_ENHMETAFILE, emf));
  EXPECT_EQ(sys::GlobalSize(text), 0u);  // the clipboard took and freed it
  // After the hand-over the old handle names no block, so offering it again under another format
  // fails and CF_DIB never becomes available.
  EXPECT_FALSE(ole::SetClipboardData(ole::CF_DIB, text));  // stale
  EXPECT_FALSE(ole::SetClipboardData(ole::CF_DIB, sys::HGlobal{}));
  EXPECT_TRUE(ole::CloseClipboard());
  EXPECT_FALSE(ole::CloseClipboard());
  EXPECT_EQ(ole::GetOpenClipboardOwner(), 0u);

  // Blocks set one by one are read back through a data object, the same way as an object placed
  // with SetClipboard.
  ole::ComPtr<ole::IDataObject> held;
  ASSERT_EQ(ole::GetClipboard(held.Put()), ole::S_OK);
  std::string bytes;
  ASSERT_TRUE(ole::GetDataBytes(held.Get(), ole::CF_TEXT, &bytes));
  EXPECT_EQ(bytes, std::string("abc\0", 4));
  ASSERT_TRUE(ole::GetDataBytes(held.Get(), ole::CF_ENHMETAFILE, &bytes));
  EXPECT_EQ(bytes, "EMF bytes");
  EXPECT_FALSE(ole::IsClipboardFormatAvailable(ole::CF_DIB));
  EXPECT_TRUE(ole::OpenClipboard(8));  // closed: another owner may open it
  ole::CloseClipboard();
  ole::SetClipboard(nullptr);
}

}  // namespace
