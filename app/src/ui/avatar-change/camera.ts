import { useEffect, useState } from 'react';

type MediaDevicesLike = Pick<MediaDevices, 'enumerateDevices' | 'getUserMedia'> & Partial<EventTarget>;

function mediaDevices(): MediaDevicesLike | null {
  const devices = (globalThis.navigator as Navigator | undefined)?.mediaDevices as MediaDevicesLike | undefined;
  return devices && typeof devices.getUserMedia === 'function' && typeof devices.enumerateDevices === 'function'
    ? devices
    : null;
}

/** Whether the web view can reach a camera: media streams on and at least one video input listed. */
export async function cameraAvailable(): Promise<boolean> {
  const devices = mediaDevices();
  if (!devices) return false;
  try {
    return (await devices.enumerateDevices()).some((device) => device.kind === 'videoinput');
  } catch {
    return false;
  }
}

/** The camera entry shows only while a camera exists; plugging one in or out updates it. */
export function useCameraAvailable(): boolean {
  const [available, setAvailable] = useState(false);
  useEffect(() => {
    let live = true;
    const check = () =>
      void cameraAvailable().then((value) => {
        if (live) setAvailable(value);
      });
    check();
    const devices = mediaDevices();
    devices?.addEventListener?.('devicechange', check);
    return () => {
      live = false;
      devices?.removeEventListener?.('devicechange', check);
    };
  }, []);
  return available;
}

export type CameraOpenResult = { stream: MediaStream } | { error: 'permission-denied' | 'unavailable' };

/** The camera's video only (the desktop never records sound here). */
export async function openCamera(): Promise<CameraOpenResult> {
  const devices = mediaDevices();
  if (!devices) return { error: 'unavailable' };
  try {
    return { stream: await devices.getUserMedia({ video: true, audio: false }) };
  } catch (error) {
    const name = error instanceof Error ? error.name : '';
    return { error: name === 'NotAllowedError' || name === 'SecurityError' ? 'permission-denied' : 'unavailable' };
  }
}
