export const IM_TEXT_PAYLOAD_SCHEMA = 'text.v1';
export const IM_TEXT_FORMAT_MARKDOWN = 'MARKDOWN';

/** Message type -> payload schema tag and its one-line preview placeholder. */
export const IM_MESSAGE_TYPES = {
  IMAGE: { payloadSchema: 'image.v1', preview: '[image]' },
  VIDEO: { payloadSchema: 'video.v1', preview: '[video]' },
  VOICE: { payloadSchema: 'text.voice.v1', preview: '[voice]' },
  STICKER: { payloadSchema: 'sticker.v1', preview: '[sticker]' },
  CARD: { payloadSchema: 'lurq.card.message.v1', preview: '[card]' },
} as const;

export const IM_MINIAPP_NOTICE_PAYLOAD_SCHEMA = 'miniapp.notice.v1';

export const IM_DELETION_KINDS = ['DELETE_FOR_ME', 'CLEAR_FOR_ME'] as const;
export const IM_DELETE_FOR_ME_MAX_BATCH = 100;
