/*
 * Picture resources go from the module's RCDATA through a chain of WIC objects into a top-down
 * bitmap of 32 bits a pixel, and the icons and image lists are built from that bitmap. The WIC
 * factory comes from COM, so COM must be initialised before the first picture is loaded.
 * LoadPictureResource and LoadIconResource give the caller a handle to free, while GiveProgramIcon
 * and SharedPictures keep what they made in function statics for later calls.
 */
#include "win_app/images.h"

#include <commctrl.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>

namespace quarnel {
namespace {

// Releases a COM object at the end of its scope.
template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  // A copy would release the same object a second time.
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  // Gives the address of the held pointer, not of the Com itself, for calls that fill it. It does
  // not release a pointer already held, so fill each Com at most once.
  T** operator&() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// A bitmap of 32 bits a pixel whose rows lie top down, as WIC gives them.
HBITMAP TopDownBitmap(int width, int height, void** pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height puts row 0 at the top; a positive one would show WIC's rows upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // The pixels belong to the bitmap and are gone once it is deleted. At 4 bytes a pixel the rows
  // need no padding, so a row is exactly width * 4 bytes.
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, pixels, nullptr, 0);
}

}  // namespace

HBITMAP LoadPictureResource(const wchar_t* name, int width, int height) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return nullptr;
  // Resource memory stays in place while the module is loaded and is not freed; the stream below
  // reads straight from it.
  HGLOBAL loaded = LoadResource(module, found);
  const DWORD size = SizeofResource(module, found);
  auto* bytes = static_cast<BYTE*>(LockResource(loaded));
  if (bytes == nullptr || size == 0) return nullptr;

  Com<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
    return nullptr;
  Com<IWICStream> stream;
  Com<IWICBitmapDecoder> decoder;
  Com<IWICBitmapFrameDecode> frame;
  Com<IWICFormatConverter> converter;
  Com<IWICBitmapScaler> scaler;
  // Each step uses what the one before it filled, and the first failure ends the chain. Only frame
  // 0 is read, so a picture of several frames gives its first.
  if (FAILED(factory->CreateStream(&stream)) || FAILED(stream->InitializeFromMemory(bytes, size)) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return nullptr;
  UINT w = 0;
  UINT h = 0;
  if (FAILED(converter->GetSize(&w, &h)) || w == 0 || h == 0) return nullptr;
  IWICBitmapSource* source = converter.get();
  // Scales only when both sizes are given and one differs: 16 x 0 keeps the picture's own size, as
  // 0 x 0 does. Proportions are not kept, so a 64 x 32 picture asked for as 16 x 16 is squeezed.
  if (width > 0 && height > 0 &&
      (static_cast<UINT>(width) != w || static_cast<UINT>(height) != h)) {
    if (FAILED(factory->CreateBitmapScaler(&scaler)) ||
        FAILED(scaler->Initialize(converter.get(), static_cast<UINT>(width),
                                  static_cast<UINT>(height), WICBitmapInterpolationModeFant)))
      return nullptr;
    source = scaler.get();
    w = static_cast<UINT>(width);
    h = static_cast<UINT>(height);
  }

  void* pixels = nullptr;
  HBITMAP bitmap = TopDownBitmap(static_cast<int>(w), static_cast<int>(h), &pixels);
  if (bitmap == nullptr) return nullptr;
  // WIC decodes and scales as the pixels are pulled, so damaged picture data may fail only here,
  // with the bitmap already made. For 16 x 16 the row is 64 bytes and the whole 1024.
  if (FAILED(source->CopyPixels(nullptr, w * 4, w * h * 4, static_cast<BYTE*>(pixels)))) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

HICON LoadIconResource(const wchar_t* name, int size) {
  HBITMAP colour = LoadPictureResource(name, size, size);
  if (colour == nullptr) return nullptr;
  // The alpha channel makes the shape; the mask is only asked for.
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  // The icon gets its own copies of both bitmaps, so they are deleted whether or not it was made.
  // The caller destroys the icon.
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

void GiveProgramIcon(HWND window) {
  // Made at the first call only: a load that failed then stays null for later windows too.
  // WM_SETICON does not take the icon over, so all windows can share one handle.
  static const HICON large = LoadIconResource(L"IMG_ICON", GetSystemMetrics(SM_CXICON));
  static const HICON little = LoadIconResource(L"IMG_ICON", GetSystemMetrics(SM_CXSMICON));
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(little));
}

namespace {

// A greyed copy of a picture: the same shape, half as opaque, in the grey of
// its own brightness. Alpha is premultiplied.
HBITMAP Greyed(HBITMAP picture) {
  // A DIB section fills this structure with the address of its pixels, which the loop reads
  // directly. The picture must therefore come from TopDownBitmap, not be a device-dependent
  // bitmap.
  DIBSECTION section{};
  if (picture == nullptr || GetObjectW(picture, sizeof(section), &section) == 0) return nullptr;
  const int width = section.dsBm.bmWidth;
  const int height = std::abs(section.dsBm.bmHeight);
  void* pixels = nullptr;
  HBITMAP grey = TopDownBitmap(width, height, &pixels);
  if (grey == nullptr) return nullptr;
  const auto* from = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  auto* to = static_cast<std::uint8_t*>(pixels);
  // Both bitmaps have the same row order and no padding, so all pixels can be walked as one run.
  for (std::size_t at = 0; at < static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
       ++at) {
    const std::uint8_t* pixel = from + at * 4;
    const unsigned opacity = pixel[3];
    // The bytes lie blue, green, red, alpha. The weights add up to 256, so the shift by 8 keeps
    // the result within 0 to 255.
    const unsigned premultiplied = (pixel[2] * 77u + pixel[1] * 150u + pixel[0] * 29u) >> 8;
    // Divides the alpha back out to get the true brightness; a fully transparent pixel has none
    // and must not be divided by.
    const unsigned brightness = opacity > 0 ? std::min(255u, premultiplied * 255u / opacity) : 0u;
    const unsigned alpha = opacity / 2u;
    // Squeezes the brightness into 112 to 239 and premultiplies it with the new alpha. Opaque
    // white gives alpha 127 and (127 + 112) * 127 / 255 = 119; opaque black gives 112 * 127 / 255
    // = 55.
    const auto value = static_cast<std::uint8_t>((brightness / 2u + 112u) * alpha / 255u);
    to[at * 4 + 0] = to[at * 4 + 1] = to[at * 4 + 2] = value;
    to[at * 4 + 3] = static_cast<std::uint8_t>(alpha);
  }
  return grey;
}

}  // namespace

const Pictures& SharedPictures(int size) {
  // References into a std::map stay valid when other sizes are added, so callers may keep the
  // result. The map has no lock: call this from one thread.
  static std::map<int, Pictures> made;
  Pictures& pictures = made[size];
  // A list in `normal` marks this size as made; if creating it failed, the next call tries again.
  if (pictures.normal != nullptr) return pictures;
  // The order is the contract: a menu entry's `image` number counts along this list, IMG_OPEN
  // being 0 and IMG_INFO 7. Moving a name changes the pictures of the entries that use it.
  static constexpr const wchar_t* kNames[] = {L"IMG_OPEN",   L"IMG_CLOSE",   L"IMG_QUIT",
                                              L"IMG_SWITCH", L"IMG_CONVERT", L"IMG_SAVE",
                                              L"IMG_SAVEAS", L"IMG_INFO"};
  pictures.size = size;
  pictures.normal =
      ImageList_Create(size, size, ILC_COLOR32, static_cast<int>(std::size(kNames)), 0);
  pictures.greyed =
      ImageList_Create(size, size, ILC_COLOR32, static_cast<int>(std::size(kNames)), 0);
  for (const wchar_t* name : kNames) {
    HBITMAP picture = LoadPictureResource(name, size, size);
    HBITMAP grey = Greyed(picture);
    // The image lists copy the pixels, so both bitmaps can go at the end of each round.
    ImageList_Add(pictures.normal, picture, nullptr);
    ImageList_Add(pictures.greyed, grey, nullptr);
    if (picture != nullptr) DeleteObject(picture);
    if (grey != nullptr) DeleteObject(grey);
  }
  return pictures;
}

}  // namespace quarnel
