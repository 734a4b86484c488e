import { readVideoMetadata } from '@lurq/core';
import type { PickedAsset, PickedSelection } from './composer-media-types';
import type { ComposerMediaKind } from './media-policy';

export interface PickOptions {
  allowsMultipleSelection: boolean;
  /** At most this many; the system chooser cannot count, so extra picks are dropped by the caller. */
  selectionLimit: number;
  mediaTypes: readonly ComposerMediaKind[];
}

/**
 * Opens the system's file chooser on the composer's own file input (the shell shows its dialog for it). What the
 * user chooses arrives as the input's "change", like files set on the input by other means.
 */
export function pickComposerMedia(options: PickOptions, input: HTMLInputElement): void {
  input.multiple = options.allowsMultipleSelection && options.selectionLimit > 1;
  input.accept = options.mediaTypes.map((kind) => `${kind}/*`).join(',');
  input.value = '';
  input.click();
}

export function mediaKindOf(file: Pick<File, 'type' | 'name'>): ComposerMediaKind | null {
  if (file.type.startsWith('image/')) return 'image';
  if (file.type.startsWith('video/')) return 'video';
  if (/\.(heic|heif)$/i.test(file.name)) return 'image';
  return null;
}

/** Reads a picked file through, reporting how far; a file that went away or cannot be read fails here. */
export async function readWithProgress(file: File, onProgress: (fraction: number) => void): Promise<Blob> {
  const reader = file.stream().getReader();
  const chunks: BlobPart[] = [];
  let loaded = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    loaded += value.byteLength;
    if (file.size > 0) onProgress(loaded / file.size);
  }
  return new Blob(chunks, { type: file.type });
}

/** The picture's upright size, when the page can decode it. */
async function imageSize(file: Blob): Promise<{ width: number; height: number } | null> {
  try {
    const bitmap = await createImageBitmap(file, { imageOrientation: 'from-image' });
    const size = { width: bitmap.width, height: bitmap.height };
    bitmap.close();
    return size;
  } catch {
    return null;
  }
}

/** A read file measured as an asset of its kind. */
export async function measureAsset(file: Blob, fileName: string, kind: ComposerMediaKind): Promise<PickedAsset> {
  const base = { kind, file, fileName, mimeType: file.type || (kind === 'image' ? 'image/jpeg' : 'video/mp4') };
  if (kind === 'image') {
    const size = await imageSize(file);
    return { ...base, ...(size ?? {}) };
  }
  const meta = await readVideoMetadata(file);
  return {
    ...base,
    ...(meta && meta.width > 0 && meta.height > 0 ? { width: meta.width, height: meta.height } : {}),
    ...(meta && meta.durationMs > 0 ? { durationMs: meta.durationMs } : {}),
  };
}

/** Picked files as selections read on demand; files of other kinds are left out. */
export function filesToSelections(files: readonly File[]): PickedSelection[] {
  return files.flatMap((file) => {
    const kind = mediaKindOf(file);
    if (!kind) return [];
    return [
      {
        kind,
        size: file.size,
        load: async (onProgress: (fraction: number) => void) =>
          measureAsset(await readWithProgress(file, onProgress), file.name || `${kind}`, kind),
      },
    ];
  });
}

/** Images already at hand (pasted, photographed) as assets; one the page cannot decode fails the lot. */
export function filesToPickedAssets(files: readonly { file: Blob; name: string }[]): Promise<PickedAsset[]> {
  return Promise.all(
    files.map(async ({ file, name }) => {
      const asset = await measureAsset(file, name, 'image');
      if (!asset.width || !asset.height) throw new Error(`cannot decode ${name}`);
      return asset;
    }),
  );
}
