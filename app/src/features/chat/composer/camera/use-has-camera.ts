import { useEffect, useState } from 'react';

/** Whether the web view reports a camera; it follows cameras being plugged in and out. */
export function useHasCamera(devices: MediaDevices | undefined = globalThis.navigator?.mediaDevices): boolean {
  const [has, setHas] = useState(false);
  useEffect(() => {
    if (!devices?.enumerateDevices) return undefined;
    let live = true;
    const check = () => {
      devices.enumerateDevices().then(
        (list) => live && setHas(list.some((device) => device.kind === 'videoinput')),
        () => live && setHas(false),
      );
    };
    check();
    devices.addEventListener?.('devicechange', check);
    return () => {
      live = false;
      devices.removeEventListener?.('devicechange', check);
    };
  }, [devices]);
  return has;
}

/** The toast for a camera that would not open: a refused permission has its own text. */
export function cameraFailureKey(error: unknown): 'chat.cameraPermissionDenied' | 'chat.cameraOpenFailed' {
  const name = error instanceof Error || error instanceof DOMException ? error.name : '';
  return name === 'NotAllowedError' || name === 'SecurityError'
    ? 'chat.cameraPermissionDenied'
    : 'chat.cameraOpenFailed';
}
