/** A decoded image, upright (its EXIF orientation applied), with its shown size. */
export interface DecodedImage {
  width: number;
  height: number;
  close?(): void;
}

export interface CropRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/**
 * Decoding and JPEG encoding of images: the page's canvas in the application, a fake in unit tests. Encoding
 * draws the upright pixels only, so the result carries no metadata at all.
 */
export interface ImageCodec {
  decode(file: Blob): Promise<DecodedImage>;
  encodeJpeg(
    image: DecodedImage,
    options: { width: number; height: number; quality: number; crop?: CropRect },
  ): Promise<Blob>;
}
