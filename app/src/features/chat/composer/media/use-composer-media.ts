import {
  createClientMessageId,
  generateVideoThumbnail,
  LISTED_ISLAND_IMAGE_MAX_BYTES,
  prepareChatVideo,
  readChatVideoPrepareEnabled,
} from '@lurq/core';
import { useEffect, useState } from 'react';
import { useStore } from 'zustand';
import { useCore } from '../../../../app/feature-api/app-services';
import { useIslandCapabilities } from '../../../../app/feature-api/messaging-hooks';
import { useLatest } from '../../../../ui/hooks/use-latest';
import { createComposerMedia } from './composer-media-store';
import type { ComposerMedia, ComposerMediaItem } from './composer-media-types';
import { remainingSlots, type ComposerMediaMode } from './media-policy';

const BUSY = new Set<ComposerMediaItem['status']>(['uploading', 'preparing', 'downloading', 'readFailed']);

/**
 * The conversation's attached photos and videos. They belong to the conversation: a change of conversation or
 * leaving the screen drops them and stops their work (a send already waiting on uploads still goes out).
 */
export function useComposerMedia(conversationId: string, mode: ComposerMediaMode, toast: (key: string) => void) {
  const core = useCore();
  const can = useIslandCapabilities(conversationId);
  const latest = useLatest({ can, mode, toast });
  // one per conversation: the composer is drawn afresh for another conversation
  const [media] = useState<ComposerMedia>(() => {
    const { messaging, messageMedia, launch } = core;
    return createComposerMedia({
      conversationId,
      mode: () => latest.current.mode,
      can: (capability) => latest.current.can(capability),
      imageByteCap: () =>
        messaging.checks.getIslandOwnership(conversationId).kind === 'listed' && latest.current.can('image')
          ? LISTED_ISLAND_IMAGE_MAX_BYTES
          : undefined,
      videoPrepareEnabled: () => readChatVideoPrepareEnabled(launch.getState().result?.settings),
      newId: createClientMessageId,
      now: () => Date.now(),
      uploadImage: messageMedia.uploadImage,
      uploadVideo: messageMedia.uploadVideo,
      prepareVideo: async (file) => prepareChatVideo(file),
      objectUrl: (file) => URL.createObjectURL(file),
      revokeUrl: (url) => URL.revokeObjectURL(url),
      thumbnail: (file) => generateVideoThumbnail(file),
      toast: (key) => latest.current.toast(key),
    });
  });
  useEffect(() => {
    media.activate();
    return () => media.dispose();
  }, [media]);

  const items = useStore(media.store, (state) => state.items);
  const slots = remainingSlots(items, mode);
  return {
    controller: media,
    media: items,
    mode,
    remainingSlots: slots.total,
    remainingImageSlots: slots.image,
    remainingVideoSlots: slots.video,
    hasMedia: items.length > 0,
    // the send waits until nothing is being read, prepared or uploaded, and no read failed
    mediaBusy: items.some((item) => BUSY.has(item.status)),
  };
}

export type ComposerMediaView = ReturnType<typeof useComposerMedia>;
