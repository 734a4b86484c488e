import { avatarJpegName, isCostumeValue, t, type AvatarSubmitResult, type AvatarTransferStore } from '@lurq/core';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { showToast } from '../toast/toast-store';
import { AvatarCropEditor } from './avatar-crop-editor';
import { AvatarSheet } from './avatar-sheet';
import { CameraCapture } from './camera-capture';
import { openCamera, useCameraAvailable } from './camera';
import { loadPicture } from './crop-image';

export interface AvatarChangeFlowOptions {
  /** The own avatar transfer (`useAvatarTransfer`), one upload at a time. */
  transfer: AvatarTransferStore;
  /** The own avatar now; a costume value opens the editor with it. */
  currentAvatar: string | null | undefined;
  /** Opens a route of the app (the costume editor). */
  openRoute: (href: string) => void;
  /** Takes how a photo change ended in place of the toast (the setup page says it in its speech bubble). */
  onOutcome?: (outcome: AvatarFlowOutcome) => void;
}

/** How a photo change ended, when it did not just stop. */
export type AvatarFlowOutcome = Exclude<AvatarSubmitResult, 'canceled'> | 'pick-failed' | 'permission-denied';

type Stage =
  | { kind: 'closed' }
  | { kind: 'sheet' }
  | { kind: 'camera'; stream: MediaStream }
  | { kind: 'crop'; image: HTMLImageElement; src: string; fileName: string };

const OUTCOME_TEXT: Record<AvatarFlowOutcome, string> = {
  saved: 'profile.avatar.saved',
  'upload-failed': 'profile.avatar.updateFailed',
  'save-failed': 'profile.avatar.updateFailed',
  rejected: 'profile.avatar.rejected',
  'pick-failed': 'profile.avatar.pickFailed',
  'permission-denied': 'profile.avatar.cameraDenied',
};

/** The costume route for the profile look, starting from the current costume when there is one. */
export function profileCostumeHref(currentAvatar: string | null | undefined): string {
  const query = new URLSearchParams({ target: 'profile' });
  if (isCostumeValue(currentAvatar)) query.set('initial', currentAvatar);
  return `/costume?${query.toString()}`;
}

/**
 * `useAvatarChangeFlow`: the avatar sheet and the photo path (pick or take a photo, crop it, upload and save).
 * Render `avatarFlow` once in the page; `openAvatarSheet` does nothing while an upload runs.
 */
export function useAvatarChangeFlow(options: AvatarChangeFlowOptions): {
  openAvatarSheet: () => void;
  avatarFlow: ReactNode;
  avatarFlowOpen: boolean;
} {
  const { transfer, currentAvatar, openRoute, onOutcome } = options;
  const camera = useCameraAvailable();
  const [stage, setStage] = useState<Stage>({ kind: 'closed' });
  const fileInput = useRef<HTMLInputElement>(null);

  useEffect(
    () => () => {
      if (stage.kind === 'crop') URL.revokeObjectURL(stage.src);
    },
    [stage],
  );

  const close = () => setStage({ kind: 'closed' });
  const report = (outcome: AvatarFlowOutcome) => {
    if (onOutcome) onOutcome(outcome);
    else showToast(t(OUTCOME_TEXT[outcome]), outcome === 'saved' ? { appearance: 'success' } : {});
  };
  const crop = async (file: Blob, fileName: string) => {
    try {
      const { image, url } = await loadPicture(file);
      setStage({ kind: 'crop', image, src: url, fileName });
    } catch {
      close();
      report('pick-failed');
    }
  };
  const submit = async (jpeg: Blob, fileName: string) => {
    close();
    const result = await transfer.getState().submit(jpeg, avatarJpegName(fileName));
    if (result !== 'canceled') report(result);
  };

  const avatarFlow = (
    <>
      <input
        ref={fileInput}
        type="file"
        accept="image/*"
        hidden
        data-testid="avatar-file-input"
        onChange={(event) => {
          const file = event.currentTarget.files?.[0];
          event.currentTarget.value = '';
          if (file) void crop(file, file.name);
        }}
      />
      <AvatarSheet
        visible={stage.kind === 'sheet'}
        camera={camera}
        onClose={close}
        onCostume={() => {
          close();
          openRoute(profileCostumeHref(currentAvatar));
        }}
        onAlbum={() => {
          close();
          fileInput.current?.click();
        }}
        onCamera={() => {
          close();
          void openCamera().then((opened) => {
            if ('stream' in opened) setStage({ kind: 'camera', stream: opened.stream });
            else report(opened.error === 'permission-denied' ? 'permission-denied' : 'pick-failed');
          });
        }}
      />
      {stage.kind === 'camera' ? (
        <CameraCapture stream={stage.stream} onCancel={close} onCaptured={(photo) => void crop(photo, 'camera.jpg')} />
      ) : null}
      {stage.kind === 'crop' ? (
        <AvatarCropEditor
          image={stage.image}
          src={stage.src}
          onCancel={close}
          onConfirm={(jpeg) => void submit(jpeg, stage.fileName)}
        />
      ) : null}
    </>
  );

  return {
    openAvatarSheet: () => {
      if (!transfer.getState().uploading) setStage({ kind: 'sheet' });
    },
    avatarFlow,
    avatarFlowOpen: stage.kind !== 'closed',
  };
}
