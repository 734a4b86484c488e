/**
 * Reading videos in the page: the size and length from the file's metadata, and the first frame as a JPEG. Only a
 * browser (or the shell's web view, whose media stack decodes the video) has them; unit tests use fakes.
 */
export const VIDEO_THUMBNAIL_TIMEOUT_MS = 15_000;
export const VIDEO_THUMBNAIL_MAX_WIDTH = 480;
export const VIDEO_THUMBNAIL_QUALITY = 0.82;

export interface VideoMetadata {
  width: number;
  height: number;
  durationMs: number;
}

function withVideo<T>(
  file: Blob,
  timeoutMs: number,
  run: (video: HTMLVideoElement, done: (value: T | null) => void) => void,
): Promise<T | null> {
  return new Promise((resolve) => {
    const url = URL.createObjectURL(file);
    const video = document.createElement('video');
    let settled = false;
    const done = (value: T | null) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      video.removeAttribute('src');
      video.load();
      URL.revokeObjectURL(url);
      resolve(value);
    };
    const timer = setTimeout(() => done(null), timeoutMs);
    video.muted = true;
    video.preload = 'auto';
    video.playsInline = true;
    video.addEventListener('error', () => done(null));
    run(video, done);
    video.src = url;
  });
}

/** The video's shown size and length; null when the page cannot read it. */
export function readVideoMetadata(file: Blob, timeoutMs = VIDEO_THUMBNAIL_TIMEOUT_MS): Promise<VideoMetadata | null> {
  return withVideo<VideoMetadata>(file, timeoutMs, (video, done) => {
    video.addEventListener('loadedmetadata', () => {
      const durationMs = Number.isFinite(video.duration) ? Math.round(video.duration * 1000) : 0;
      done({ width: video.videoWidth, height: video.videoHeight, durationMs });
    });
  });
}

const frames = new WeakMap<Blob, Promise<Blob | null>>();

/**
 * The frame at 0.001 s, at most 480 wide, as a JPEG at 0.82; null after 15 s or on any error. One attempt per
 * file at a time; a failure is not kept, so the next call tries again.
 */
export function generateVideoThumbnail(file: Blob, timeoutMs = VIDEO_THUMBNAIL_TIMEOUT_MS): Promise<Blob | null> {
  const known = frames.get(file);
  if (known) return known;
  const attempt = withVideo<Blob>(file, timeoutMs, (video, done) => {
    video.addEventListener('loadeddata', () => {
      video.currentTime = 0.001;
    });
    video.addEventListener('seeked', () => {
      const scale = Math.min(1, VIDEO_THUMBNAIL_MAX_WIDTH / Math.max(1, video.videoWidth));
      const width = Math.max(1, Math.round(video.videoWidth * scale));
      const height = Math.max(1, Math.round(video.videoHeight * scale));
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const context = canvas.getContext('2d');
      if (!context) return done(null);
      context.drawImage(video, 0, 0, width, height);
      canvas.toBlob((blob) => done(blob), 'image/jpeg', VIDEO_THUMBNAIL_QUALITY);
    });
  });
  frames.set(file, attempt);
  void attempt.then((blob) => {
    if (!blob) frames.delete(file);
  });
  return attempt;
}
