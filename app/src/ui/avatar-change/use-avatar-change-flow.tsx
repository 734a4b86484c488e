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
}

type Stage =
  | { kind: 'closed' }
  | { kind: 'sheet' }
  | { kind: 'camera'; stream: MediaStream }
  | { kind: 'crop'; image: HTMLImageElement; src: string; fileName: string };

const RESULT_TEXT: Record<Exclude<AvatarSubmitResult, 'canceled'>, string> = {
  saved: 'profile.avatar.saved',
  failed: 'profile.avatar.updateFailed',
  rejected: 'profile.avatar.rejected',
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
  const { transfer, currentAvatar, openRoute } = options;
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
  const crop = async (file: Blob, fileName: string) => {
    try {
      const { image, url } = await loadPicture(file);
      setStage({ kind: 'crop', image, src: url, fileName });
    } catch {
      close();
      showToast(t('profile.avatar.pickFailed'));
    }
  };
  const submit = async (jpeg: Blob, fileName: string) => {
    close();
    const result = await transfer.getState().submit(jpeg, avatarJpegName(fileName));
    if (result !== 'canceled') showToast(t(RESULT_TEXT[result]), result === 'saved' ? { appearance: 'success' } : {});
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
            else
              showToast(
                t(opened.error === 'permission-denied' ? 'profile.avatar.cameraDenied' : 'profile.avatar.pickFailed'),
              );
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
