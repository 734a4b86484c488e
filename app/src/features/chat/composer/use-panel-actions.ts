import { useCallback, useEffect, useRef, useState, type ChangeEvent } from 'react';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useLatest } from '../../../ui/hooks/use-latest';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';
import { useHasCamera } from './camera/use-has-camera';
import { pastedImageName } from './editor/clipboard';
import { limitToastKey, type ComposerMediaKind } from './media/media-policy';
import { filesToPickedAssets, filesToSelections, pickComposerMedia } from './media/pick-composer-media';
import type { ComposerMediaView } from './media/use-composer-media';
import type { PanelAction } from './panel/attachment-panel';

/**
 * The attachment panel's actions and the paste of images. Picks that come back after the chat lost focus or
 * was left are dropped.
 */
export function usePanelActions(options: {
  conversationId: string;
  media: ComposerMediaView;
  can(capability: string): boolean;
  closePanel(): void;
  textOnly: boolean;
  focused: boolean;
}) {
  const messaging = useMessaging();
  const { t } = useI18n();
  const latest = useLatest({ ...options, t });
  // bumped whenever the chat loses focus or goes away: a pick made before answers into nothing
  const generation = useRef(0);
  useEffect(() => {
    if (!options.focused) generation.current += 1;
  }, [options.focused]);
  useEffect(
    () => () => {
      generation.current += 1;
    },
    [],
  );
  const toast = useCallback((key: string) => showToast(latest.current.t(key)), [latest]);

  // the kinds a pick may add now: the island allows them and a slot of the kind is free
  const pickableKinds = useCallback(() => {
    const { media, can } = latest.current;
    const kinds: ComposerMediaKind[] = [];
    if (can('image') && media.remainingImageSlots > 0) kinds.push('image');
    if (can('video') && media.remainingVideoSlots > 0) kinds.push('video');
    return kinds;
  }, [latest]);

  const fileInput = useRef<HTMLInputElement>(null);
  // the generation at which the chooser was opened; null when none is open
  const chooserOpenedAt = useRef<number | null>(null);
  const album = useCallback(() => {
    const { media, can, conversationId } = latest.current;
    latest.current.closePanel();
    if (media.remainingSlots === 0) return toast(limitToastKey(media.mode));
    const kinds = pickableKinds();
    if (kinds.length === 0) {
      messaging.checks.requireIslandCapability(conversationId, can('image') ? 'video' : 'image');
      return undefined;
    }
    const input = fileInput.current;
    if (!input) return toast('chat.albumReadFailed');
    chooserOpenedAt.current = generation.current;
    try {
      pickComposerMedia(
        { allowsMultipleSelection: true, selectionLimit: media.remainingSlots, mediaTypes: kinds },
        input,
      );
    } catch {
      chooserOpenedAt.current = null;
      toast('chat.albumReadFailed');
    }
    return undefined;
  }, [latest, messaging, toast, pickableKinds]);

  const onFilesChosen = useCallback(
    (files: File[]) => {
      const openedAt = chooserOpenedAt.current;
      chooserOpenedAt.current = null;
      // the chat lost focus or changed while the chooser was open
      if (openedAt !== null && openedAt !== generation.current) return;
      if (files.length === 0) return;
      const { media, conversationId } = latest.current;
      if (media.remainingSlots === 0) return toast(limitToastKey(media.mode));
      const kinds = pickableKinds();
      const selections = filesToSelections(files).filter((selection) => kinds.includes(selection.kind));
      if (selections.length === 0) return;
      const picked = [...new Set(selections.map((selection) => selection.kind))];
      if (!messaging.checks.requireIslandSend(conversationId, { media: picked.map((kind) => ({ kind })) })) return;
      media.controller?.addSelections(selections);
    },
    [latest, messaging, toast, pickableKinds],
  );

  const pasteImages = useCallback(
    async (files: File[]) => {
      const { media } = latest.current;
      const taken = files.slice(0, media.remainingImageSlots);
      if (taken.length < files.length) toast(limitToastKey(media.mode));
      if (taken.length === 0) return;
      const started = generation.current;
      try {
        const assets = await filesToPickedAssets(taken.map((file) => ({ file, name: pastedImageName(file) })));
        if (started === generation.current) latest.current.media.controller?.addAssets(assets);
      } catch {
        toast('chat.imageReadFailed');
      }
    },
    [latest, toast],
  );

  const hasCamera = useHasCamera();
  const [cameraOpen, setCameraOpen] = useState(false);
  const camera = useCallback(() => {
    const { media, can, conversationId } = latest.current;
    latest.current.closePanel();
    if (!can('image')) {
      messaging.checks.requireIslandCapability(conversationId, 'image');
      return;
    }
    if (media.remainingImageSlots === 0) {
      toast(limitToastKey(media.mode));
      return;
    }
    setCameraOpen(true);
  }, [latest, messaging, toast]);
  const cameraSheet = {
    visible: cameraOpen && options.focused,
    onCapture: (file: File) => void pasteImages([file]),
    onFailure: toast,
    onClose: () => setCameraOpen(false),
  };

  const offersAlbum = !options.textOnly && (options.can('image') || options.can('video'));
  // the camera is offered only when the web view reports one
  const offersCamera = !options.textOnly && hasCamera && options.can('image');
  const list: PanelAction[] = [
    ...(offersAlbum ? [{ id: 'album', icon: 'image' as const, label: t('chat.panelAlbum'), onPress: album }] : []),
    ...(offersCamera ? [{ id: 'camera', icon: 'camera' as const, label: t('chat.panelCamera'), onPress: camera }] : []),
  ];
  const fileInputProps = {
    ref: fileInput,
    onChange: (event: ChangeEvent<HTMLInputElement>) => onFilesChosen(Array.from(event.currentTarget.files ?? [])),
  };
  return { list, album, pasteImages, cameraSheet, fileInputProps };
}
