/*
 * Decodes a picture resource through the Windows Imaging Component into a 32-bit bitmap, and
 * builds icons on top of that. The resource bytes pass through a stream, a decoder, a format
 * converter and, if another size is asked for, a scaler; pixels are computed only when the last
 * stage is copied out. A failing step returns null, and the small COM holder releases whatever was
 * created by then.
 */
#include "winapp/images.h"

#include <wincodec.h>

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
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  // Gives the address of the inner pointer for calls that return an object through it. The holder
  // must still be empty: an earlier pointer would be overwritten without its Release.
  T** operator&() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

}  // namespace

HBITMAP LoadPictureResource(const wchar_t* name, int width, int height) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const DWORD size = SizeofResource(module, found);
  auto* bytes = static_cast<BYTE*>(LockResource(loaded));
  if (bytes == nullptr || size == 0) return nullptr;

  // COM must already be initialised on the calling thread; otherwise this creation fails and the
  // result is null.
  Com<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
    return nullptr;
  Com<IWICStream> stream;
  Com<IWICBitmapDecoder> decoder;
  Com<IWICBitmapFrameDecode> frame;
  Com<IWICFormatConverter> converter;
  Com<IWICBitmapScaler> scaler;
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
  // Both sizes must be positive for scaling; if either is 0 the picture keeps its own size.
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

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(w);
  info.bmiHeader.biHeight = -static_cast<LONG>(h);  // top-down, as WIC gives the rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  // Rows of 32-bit pixels need no padding, so the stride is exactly w * 4: a 16 x 16 picture has
  // 64 bytes a row and 1024 in all.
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
  // The icon gets its own copies of both bitmaps, so they are deleted here whether or not it was
  // made.
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

}  // namespace quarnel
